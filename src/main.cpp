// paros: asks for ten whole numbers and lists the even ones among them.
#include <cstdio>
#include <cstdlib>
#include <iostream>

int main()
{
    int j[10] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1}; // odd, so an element that no read has set is never listed
    int i;
    // The message for the first read that failed, and its length, 0 while none has. It is kept
    // here rather than on the heap, so that reporting a failure needs no memory that a success
    // did not; the longest message takes 46 bytes.
    char message[64];
    int length = 0;

    for (int k = 1; k <= 10; k++) {
        // No flush here: std::cin is tied to std::cout, so each read flushes the prompt before
        // it waits. Untied for speed, the streams would ask for numbers with no prompt shown.
        std::cout << "j(" << k << ") =";
        int n = 0;
        const bool taken = static_cast<bool>(std::cin >> n);
        if (taken)
            j[k - 1] = n;
        // The streams read through C stdio, which keeps whether the input itself failed. It may
        // fail right after a number's digits, which then stand, but the number may have gone on.
        if (length == 0 && (!taken || std::ferror(stdin))) {
            // A stream that fails of itself while the input is sound could not get the memory
            // to read: libc++ gathers a number's digits as text. A failed extraction stores the
            // nearest limit for digits out of range, and 0 otherwise.
            if (std::ferror(stdin))
                length = std::snprintf(message, sizeof message, "\nhiba: a bemenet nem olvashato\n");
            else if (std::cin.bad())
                length = std::snprintf(message, sizeof message, "\nhiba: nincs eleg memoria a j(%d) olvasasahoz\n", k);
            else if (n == 0 && std::cin.eof())
                length = std::snprintf(message, sizeof message, "\nhiba: a bemenet veget ert a j(%d) elott\n", k);
            else
                length = std::snprintf(message, sizeof message, "\nhiba: j(%d) nem ervenyes egesz szam\n", k);
            // snprintf gives the length the whole message would have: never write past what it kept.
            if (length >= static_cast<int>(sizeof message))
                length = static_cast<int>(sizeof message) - 1;
        }
    }

    i = 0;
    std::cout << "a H halmaz elemei:";
    while (i <= 9) {
        if ((j[i] & 1) == 0)
            std::cout << j[i] << ',';
        i++;
    }

    // Flush here rather than at exit, so that output that could not be written is noticed.
    std::cout.flush();
    // One write for each message, so that it reaches standard error whole.
    if (length > 0)
        std::cerr.write(message, length);
    if (!std::cout)
        std::cerr << "\nhiba: a kimenet nem irhato\n";
    return length == 0 && std::cout ? EXIT_SUCCESS : EXIT_FAILURE;
}
