#include "project.h"

// The program has no start procedure of its own: the toolkit runs it from its project description.
int main(int argc, char** argv)
{
    return toolkit::Program::run(argc, argv, app::marveluneProject());
}
