// Runs a program with arguments read from a file, so that a test can hand it
// any argument at all, byte for byte: empty, not UTF-8, very long.
//   kalvo_exec_bytes ARGUMENT_FILE PROGRAM [ARGUMENT...]
// ARGUMENT_FILE holds the arguments that follow the ARGUMENTs given on the
// command line (if any), each ended by a NUL byte. The tool replaces itself
// with PROGRAM, which keeps its process id: PROGRAM may be a launcher such as
// Wine, which runs the program it is given as an argument in the same process.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

int main(int argc, char *argv[])
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s ARGUMENT_FILE PROGRAM [ARGUMENT...]\n", argv[0]);
        return 127;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::perror(argv[1]);
        return 127;
    }
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::vector<std::string> arguments(argv + 2, argv + argc);
    std::string::size_type start = 0;
    for (std::string::size_type end; (end = bytes.find('\0', start)) != std::string::npos; start = end + 1)
        arguments.push_back(bytes.substr(start, end - start));

    std::vector<char *> vector;
    for (std::string &a : arguments)
        vector.push_back(a.data());
    vector.push_back(nullptr);
    execv(argv[2], vector.data());
    std::perror(argv[2]);
    return 127;
}
