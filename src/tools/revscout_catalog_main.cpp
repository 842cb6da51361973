// revscout-catalog: builds, dumps and checks the catalogue's data files.
#include <unistd.h>

#include <iostream>

#include "tools/catalog_tool.h"

int main(int argc, char** argv) {
    return rs::tools::catalog_main(argc, argv, std::cout, std::cerr, ::isatty(STDERR_FILENO) == 1);
}
