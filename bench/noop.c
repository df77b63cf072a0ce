/* The least a program can cost: start-up and exit. */
int main(void)
{
    return 0;
}
