/*
 * Passes the arguments after the program's name to Run with the standard streams and standard
 * output's descriptor; ZORE_SHEET_RENDER builds also pass the PDF writer.
 */
#include <unistd.h>

#include <iostream>
#include <string>
#include <vector>

#include "cli/cli.h"
#ifdef ZORE_SHEET_RENDER
#include "desktop/sheet_render.h"
#endif

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
#ifdef ZORE_SHEET_RENDER
    return zore::cli::Run(args, std::cout, std::cerr, STDOUT_FILENO,
                          zore::desktop::WriteDocumentPdf);
#else
    return zore::cli::Run(args, std::cout, std::cerr, STDOUT_FILENO);
#endif
}
