// paros: asks for ten whole numbers and lists the even ones among them.
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>

int main()
{
    int j[10] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1}; // odd, so an element that no read has set is never listed
    int i;
    std::string failure; // the message for the first read that failed, empty while none has

    for (int k = 1; k <= 10; k++) {
        std::cout << "j(" << k << ") =";
        int n = 0;
        const bool taken = static_cast<bool>(std::cin >> n);
        if (taken)
            j[k - 1] = n;
        // The streams read through C stdio, which keeps whether the input itself failed. It may
        // fail right after a number's digits, which then stand, but the number may have gone on.
        if (failure.empty() && (!taken || std::ferror(stdin))) {
            const std::string name = "j(" + std::to_string(k) + ")";
            // A failed extraction stores the nearest limit for digits out of range and 0 otherwise.
            if (std::ferror(stdin))
                failure = "\nhiba: a bemenet nem olvashato\n";
            else if (n == 0 && std::cin.eof())
                failure = "\nhiba: a bemenet veget ert a " + name + " elott\n";
            else
                failure = "\nhiba: " + name + " nem ervenyes egesz szam\n";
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
    // One insertion for each message, so that it reaches standard error whole.
    if (!failure.empty())
        std::cerr << failure;
    if (!std::cout)
        std::cerr << "\nhiba: a kimenet nem irhato\n";
    return failure.empty() && std::cout ? EXIT_SUCCESS : EXIT_FAILURE;
}
