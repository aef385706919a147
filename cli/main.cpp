/*
 * Passes the standard streams to runProgram and returns its exit code.
 */
#include <iostream>

#include "cli/command.h"

int main(int argc, char** argv) { return cli::runProgram(argc, argv, std::cout, std::cerr); }
