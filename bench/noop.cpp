// The least that a program on the standard streams can cost: start-up, the streams set up as
// <iostream> sets them up, and exit. paros's start-up is measured against it.
#include <iostream>

int main()
{
    return 0;
}
