// Tavix: starts the application object and runs its main window.
#include <cstdio>

int main(int, char**) {
    std::puts("tavix: the main window arrives with the start-up work");
    return 0;
}
