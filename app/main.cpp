// The program: the application object, its start, then the event loop until
// the user quits.
#include "app/CApp.h"

#include <cstdio>
#include <exception>

namespace {

int Principal(int argc, char* argv[])
{
    CApp application(argc, argv);
    // What a desktop entry hands over (its %f) opens as File > Open would.
    application.Demarre(CApp::arguments().mid(1));
    return CApp::exec();
}

} // namespace

int main(int argc, char* argv[])
{
    try {
        return Principal(argc, argv);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "Tridalo: %s\n", e.what());
        return 1;
    }
}
