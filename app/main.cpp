// The program: the application object, its start, then the event loop until
// the user quits.
#include "app/CApp.h"
#include "commun/CheminOctets.h"

#include <cstdio>
#include <exception>

namespace {

int Principal(int argc, char* argv[])
{
    CApp application(argc, argv);
    // What a desktop entry hands over (its %f) opens as File > Open would.
    // The names come from argv, which Qt has rid of its own options, as
    // bytes: arguments() would lose those that are not UTF-8.
    application.Demarre(CheminOctets::Arguments(argc, argv));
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
