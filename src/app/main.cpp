// main() of the calculator. It takes no options and reads no environment
// variable of its own; the exit code is always 0.
#include "ui/startup.h"

int main(int argc, char** argv) { return lanyue::ui::RunCalculator(argc, argv); }
