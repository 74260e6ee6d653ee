#include <cstdio>
#include <string_view>

int main(int argc, char** argv)
{
    if (argc == 2 && (std::string_view(argv[1]) == "--version" || std::string_view(argv[1]) == "-v")) {
        std::printf("lumicel-cli 0.1.0\n");
        return 0;
    }
    std::fprintf(stderr, "error: no command is available yet\n");
    return 2;
}
