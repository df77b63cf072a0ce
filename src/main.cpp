// paros: asks for ten whole numbers and lists the even ones among them.
#include <cstdlib>
#include <iostream>

int main()
{
    // Nothing here uses C stdio: unsynchronised, the streams buffer input themselves, which
    // reads long input several times faster. Prompts are still flushed before every read.
    std::ios::sync_with_stdio(false);

    int j[10] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1}; // odd, so an element that no read has set is never listed
    int i;
    int bad_read = 0;         // prompt number of the first read that failed, 0 while none has
    bool input_ended = false; // whether that read found the input at its end

    for (int k = 1; k <= 10; k++) {
        std::cout << "j(" << k << ") =";
        int n = 0;
        if (std::cin >> n) {
            j[k - 1] = n;
        } else if (bad_read == 0) {
            bad_read = k;
            // A failed extraction stores the nearest limit for digits out of range and 0 otherwise.
            input_ended = n == 0 && std::cin.eof();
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
    if (bad_read != 0) {
        if (input_ended)
            std::cerr << "\nhiba: a bemenet veget ert a j(" << bad_read << ") elott\n";
        else
            std::cerr << "\nhiba: j(" << bad_read << ") nem ervenyes egesz szam\n";
    }
    if (!std::cout)
        std::cerr << "\nhiba: a kimenet nem irhato\n";
    return bad_read == 0 && std::cout ? EXIT_SUCCESS : EXIT_FAILURE;
}
