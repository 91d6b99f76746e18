#include "bad_input_rows.h"

namespace kalvotest {

const QByteArray hostMark = "%host";
const QByteArray goneMark = "%gone";
const QByteArray rootMark = "%root";

QByteArray repeated(const QByteArray &start, char fill, int size)
{
    return start + QByteArray(size - start.size(), fill);
}

QList<CommandLineRow> previewFormRows()
{
    return {
        {"/p host", {"/p", hostMark}, Expect::Preview},
        {"/P host", {"/P", hostMark}, Expect::Preview},
        {"/p host, argument after", {"/p", hostMark, "extra"}, Expect::Preview},
        // The handle is read as a number with blanks around it allowed: a
        // leading blank still names the host.
        {"/p host with a leading blank", {"/p", " " + hostMark}, Expect::Preview},
    };
}

QList<CommandLineRow> badHandleRows()
{
    return {
        {"/p alone", {"/p"}, Expect::Nothing},
        {"/p, empty handle", {"/p", ""}, Expect::Nothing},
        {"/p abc", {"/p", "abc"}, Expect::Nothing},
        {"/p, host in hexadecimal", {"/p", "0x" + hostMark}, Expect::Nothing},
        {"/p, host with letters after it", {"/p", hostMark + "abc"}, Expect::Nothing},
        {"/p 2147483648", {"/p", "2147483648"}, Expect::Nothing},
        {"/p -1", {"/p", "-1"}, Expect::Nothing},
        {"/p, 100 kB of digits", {"/p", repeated("", '7', 100 * 1024)}, Expect::Nothing},
        {"/p, handle not UTF-8", {"/p", "\xff\xfe"}, Expect::Nothing},
        {"/p, destroyed window", {"/p", goneMark}, Expect::Nothing},
        // It names a window, but the preview made its child would cover the
        // whole screen, and no input ends a preview.
        {"/p, root window", {"/p", rootMark}, Expect::Nothing},
    };
}

namespace {

// A fixed sequence of bytes of every value, with no "Delay" in it.
QByteArray garbage(int size)
{
    QByteArray bytes(size, '\0');
    quint32 state = 12345;
    for (int i = 0; i < size; ++i) {
        state = state * 1103515245u + 12345u;
        bytes[i] = char(state >> 16);
    }
    return bytes;
}

} // namespace

QList<SettingsRow> entryAtPathRows()
{
    return {
        {"no file", Entry::None, QByteArray(), Ticks::Every20ms},
        {"dangling symbolic link", Entry::DanglingLink, QByteArray(), Ticks::Every20ms},
        {"empty file", Entry::File, QByteArray(), Ticks::AsFastAsPossible},
        {"binary garbage", Entry::File, garbage(4096), Ticks::AsFastAsPossible},
        {"directory", Entry::Directory, QByteArray("[General]\nDelay=-1\n"), Ticks::AsFastAsPossible},
        {"link to /dev/zero", Entry::DeviceLink, QByteArray(), Ticks::AsFastAsPossible},
        {"named pipe", Entry::Fifo, QByteArray(), Ticks::AsFastAsPossible},
        {"no read permission", Entry::UnreadableFile, QByteArray("[General]\nDelay=-1\n"),
         Ticks::AsFastAsPossible},
        {"50 MB, the key last", Entry::LargeFile, QByteArray("Delay=-1\n"), Ticks::Never},
    };
}

QList<SettingsRow> delayTextRows()
{
    auto row = [](const char *name, const QByteArray &content, Ticks ticks) {
        return SettingsRow{name, Entry::File, content, ticks};
    };
    return {
        // Values a user means.
        row("20", "[General]\nDelay=20\n", Ticks::Every20ms),
        row("1000", "[General]\nDelay=1000\n", Ticks::OncePerSecond),
        row("0", "[General]\nDelay=0\n", Ticks::AsFastAsPossible),
        row("-1", "[General]\nDelay=-1\n", Ticks::Never),
        // Where the key stands and how it is written.
        row("before any section", "Delay=-1\n", Ticks::Never),
        row("only in another section", "[Other]\nDelay=-1\n", Ticks::AsFastAsPossible),
        row("lower-case key", "[General]\ndelay=-1\n", Ticks::AsFastAsPossible),
        row("Windows line ends", "[General]\r\nDelay=-1\r\n", Ticks::Never),
        row("blanks around", "[General]\nDelay = -1 \n", Ticks::Never),
        row("repeated, -1 last", "[General]\nDelay=20\nDelay=-1\n", Ticks::Never),
        row("repeated, 20 last", "[General]\nDelay=-1\nDelay=20\n", Ticks::Every20ms),
        // No number.
        row("empty value", "[General]\nDelay=\n", Ticks::AsFastAsPossible),
        row("letters", "[General]\nDelay=fast\n", Ticks::AsFastAsPossible),
        row("fraction", "[General]\nDelay=-1.5\n", Ticks::AsFastAsPossible),
        row("hexadecimal", "[General]\nDelay=0x14\n", Ticks::AsFastAsPossible),
        row("number and unit", "[General]\nDelay=-1ms\n", Ticks::AsFastAsPossible),
        row("a list", "[General]\nDelay=-1,-1\n", Ticks::AsFastAsPossible),
        row("serialised garbage", "[General]\nDelay=@Variant(\\0\\x1\\xff\\xff)\n", Ticks::AsFastAsPossible),
        row("not UTF-8", "[General]\nDelay=\xff\xfe-1\n", Ticks::AsFastAsPossible),
    };
}

QList<SettingsRow> delayLimitRows()
{
    auto row = [](const char *name, const QByteArray &content, Ticks ticks) {
        return SettingsRow{name, Entry::File, content, ticks};
    };
    return {
        // At and beyond the 32-bit limits: the low 32 bits count.
        row("2^31 - 1", "[General]\nDelay=2147483647\n", Ticks::Never),
        row("-2^31", "[General]\nDelay=-2147483648\n", Ticks::Never),
        row("2^31 (low bits -2^31)", "[General]\nDelay=2147483648\n", Ticks::Never),
        row("2^32 - 1 (low bits -1)", "[General]\nDelay=4294967295\n", Ticks::Never),
        row("2^32 (low bits 0)", "[General]\nDelay=4294967296\n", Ticks::AsFastAsPossible),
        row("2^32 + 20", "[General]\nDelay=4294967316\n", Ticks::Every20ms),
        row("2^32 + 1000", "[General]\nDelay=4294968296\n", Ticks::OncePerSecond),
        row("-2^32 + 20", "[General]\nDelay=-4294967276\n", Ticks::Every20ms),
        row("47 digits, value 20", "[General]\nDelay=00000000000000000000000000000000000000000000020\n",
            Ticks::Every20ms),
        // At and beyond the 64-bit limits: beyond them, 0.
        row("2^63 - 1 (low bits -1)", "[General]\nDelay=9223372036854775807\n", Ticks::Never),
        row("-2^63 (low bits 0)", "[General]\nDelay=-9223372036854775808\n", Ticks::AsFastAsPossible),
        row("2^63", "[General]\nDelay=9223372036854775808\n", Ticks::AsFastAsPossible),
        row("-2^63 - 1", "[General]\nDelay=-9223372036854775809\n", Ticks::AsFastAsPossible),
        row("2^64 + 20", "[General]\nDelay=18446744073709551636\n", Ticks::AsFastAsPossible),
        row("100 digits", "[General]\nDelay=" + QByteArray(100, '9') + "\n", Ticks::AsFastAsPossible),
    };
}

} // namespace kalvotest
