/* The same job as paros, done with C stdio: the yardstick it is measured against. */
#include <stdio.h>

int main(void)
{
    int j[10] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    for (int k = 1; k <= 10; k++) {
        printf("j(%d) =", k);
        /* C stdio ties no input to this output, as C++ ties std::cin to std::cout: the prompt is
           flushed by hand, so that it is out before its read, as paros's is. */
        fflush(stdout);
        int n;
        if (scanf("%d", &n) == 1)
            j[k - 1] = n;
    }
    printf("a H halmaz elemei:");
    for (int i = 0; i <= 9; i++) {
        if (j[i] % 2 == 0)
            printf("%d,", j[i]);
    }
    return 0;
}
