#!/usr/bin/python3
"""Reads the Windows resources of a linked executable back with pefile and
checks every one of them: the icon group IDI_ICON1 with its one image, the
version block, the language of each, and that nothing else is there.

    check_resources.py EXECUTABLE ICON_FILE

ICON_FILE is the committed kalvo.ico; the executable must carry its image
unchanged, and it must be what draw_icon.py beside it draws. Prints every check that failed; exit code 0 only when all held.
Needs Debian's python3-pefile (run it with /usr/bin/python3).
"""
import os
import struct
import sys

import pefile

RT_ICON, RT_GROUP_ICON, RT_VERSION = 3, 14, 16
US_ENGLISH = "0x0409"
ICON_BYTES = 4264

failures = []


def expect(what, got, expected):
    if got != expected:
        failures.append(f"{what}: got {got!r}, expected {expected!r}")


def resources(pe):
    """(type, name, language) -> data, for every resource in the file."""
    found = {}
    directory = getattr(pe, "DIRECTORY_ENTRY_RESOURCE", None)
    for kind in directory.entries if directory else []:
        for entry in kind.directory.entries:
            name = str(entry.name) if entry.name is not None else entry.id
            for language in entry.directory.entries:
                data = language.data.struct
                key = (kind.id if kind.name is None else str(kind.name), name, f"0x{language.id:04x}")
                found[key] = pe.get_data(data.OffsetToData, data.Size)
    return found


def check_inventory(found):
    expect("resources (type, name, language)", sorted(found, key=str), sorted([
        (RT_ICON, 1, US_ENGLISH),
        (RT_GROUP_ICON, "IDI_ICON1", US_ENGLISH),
        (RT_VERSION, 1, US_ENGLISH),
    ], key=str))


def check_group(group):
    if group is None:
        return
    expect("icon group size", len(group), 6 + 14)
    reserved, kind, count = struct.unpack_from("<HHH", group)
    expect("icon group header (reserved, type, count)", (reserved, kind, count), (0, 1, 1))
    if len(group) >= 20:
        entry = struct.unpack_from("<BBBBHHIH", group, 6)
        expect("icon group entry (width, height, colours, reserved, planes, bits, bytes, id)",
               entry, (32, 32, 0, 0, 1, 32, ICON_BYTES, 1))


def check_icon(image, icon_file):
    if image is None:
        return
    expect("icon image size", len(image), ICON_BYTES)
    if len(image) != ICON_BYTES:
        return
    header = struct.unpack_from("<IiiHHI", image)
    expect("icon header (size, width, height, planes, bits, compression)",
           header, (40, 32, 64, 1, 32, 0))
    pixels = [image[i:i + 4] for i in range(40, 40 + 4096, 4)]
    expect("pixels that are not grey", sum(1 for b, g, r, _ in pixels if not b == g == r), 0)
    expect("pixels that are not opaque", sum(1 for *_, a in pixels if a != 255), 0)
    expect("black pixels", sum(1 for p in pixels if p[:3] == b"\0\0\0"), 799)
    expect("white pixels", sum(1 for p in pixels if p[:3] == b"\xff\xff\xff"), 81)
    expect("mask bytes that are set", sum(1 for byte in image[40 + 4096:] if byte), 0)

    # The executable carries exactly the drawing that was committed, and the
    # committed file is what its generator draws today.
    with open(icon_file, "rb") as file:
        ico = file.read()
    offset = struct.unpack_from("<I", ico, 6 + 12)[0]
    expect("icon image equals the committed kalvo.ico's", image == ico[offset:offset + ICON_BYTES],
           True)
    sys.path.insert(0, os.path.dirname(os.path.abspath(icon_file)))
    import draw_icon
    expect("kalvo.ico is what draw_icon.py draws", draw_icon.icon_file(draw_icon.draw()) == ico,
           True)


def check_version(pe):
    if not hasattr(pe, "VS_FIXEDFILEINFO"):
        failures.append("no version block")
        return
    fixed = pe.VS_FIXEDFILEINFO[0]
    for field, expected in [
        ("Signature", 0xFEEF04BD),
        ("FileVersionMS", 0), ("FileVersionLS", 0),
        ("ProductVersionMS", 0), ("ProductVersionLS", 0),
        ("FileFlagsMask", 0x3F), ("FileFlags", 0),
        ("FileOS", 4),  # VOS__WINDOWS32
        ("FileType", 1),  # VFT_APP
        ("FileSubtype", 0),
        ("FileDateMS", 0), ("FileDateLS", 0),
    ]:
        expect(f"fixed part, {field}", getattr(fixed, field), expected)

    tables, translations = [], []
    for info in pe.FileInfo[0]:
        if info.Key == b"StringFileInfo":
            tables += info.StringTable
        elif info.Key == b"VarFileInfo":
            translations += [var.entry for var in info.Var]
    expect("string tables", [table.LangID for table in tables], [b"040904b0"])
    expect("translations", translations, [{b"Translation": "0x0409 0x04b0"}])
    if tables:
        expect("strings", tables[0].entries, {
            b"CompanyName": b"",
            b"FileDescription": b"",
            b"FileVersion": b"0.0.0.0",
            b"LegalCopyright": b"",
            b"OriginalFilename": b"Kalvo.scr",
            b"ProductName": b"Kalvo",
            b"ProductVersion": b"0.0.0.0",
        })


def main():
    executable, icon_file = sys.argv[1], sys.argv[2]
    pe = pefile.PE(executable)
    found = resources(pe)
    check_inventory(found)
    check_group(found.get((RT_GROUP_ICON, "IDI_ICON1", US_ENGLISH)))
    check_icon(found.get((RT_ICON, 1, US_ENGLISH)), icon_file)
    check_version(pe)
    for failure in failures:
        print("FAILED:", failure)
    print(f"{len(failures)} failed check(s)")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
