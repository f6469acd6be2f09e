/*
 * Program entry point, which hands control to run_program.
 */
#include "app/program.h"

int main(int argc, char** argv) { return lumtrex::run_program(argc, argv); }
