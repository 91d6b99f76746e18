// Runs a program with arguments given as hexadecimal bytes, so that a test can
// hand it any argument at all, byte for byte: empty, not UTF-8, very long.
//   kalvo_exec_bytes PROGRAM [HEX...]
// Each HEX is an argument's bytes in hexadecimal ("" for an empty argument).
// The tool replaces itself with PROGRAM, which keeps its process id.
#include <cstdio>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

int nibble(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s PROGRAM [HEX...]\n", argv[0]);
        return 127;
    }
    std::vector<std::string> arguments{argv[1]};
    for (int i = 2; i < argc; ++i) {
        const std::string hex = argv[i];
        std::string bytes;
        for (std::size_t j = 0; j + 1 < hex.size(); j += 2) {
            const int high = nibble(hex[j]);
            const int low = nibble(hex[j + 1]);
            if (high < 0 || low < 0 || hex.size() % 2 != 0) {
                std::fprintf(stderr, "%s: not hexadecimal: argument %d\n", argv[0], i - 1);
                return 127;
            }
            bytes += char(high * 16 + low);
        }
        arguments.push_back(bytes);
    }
    std::vector<char *> vector;
    for (std::string &a : arguments)
        vector.push_back(a.data());
    vector.push_back(nullptr);
    execv(argv[1], vector.data());
    std::perror(argv[1]);
    return 127;
}
