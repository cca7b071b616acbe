#!/usr/bin/env python3
"""Writes one C++ source file per ```cpp block of the given pages.

    extract_examples.py OUT_DIR PAGE...

A block becomes: the public headers every example may use without naming
them, then the block's own #include lines; a block that opens a namespace or
defines main stays at file scope, any other block is the body of a function,
so statements and declarations of functions both compile as written. Prints
the files written, one per line."""
import pathlib
import re
import sys

PRELUDE = """#include <filesystem>
#include <string>
#include <string_view>
#include <vector>
#include "vorn/automation/host.h"
#include "vorn/host/model.h"
#include "vorn/registry/registry.h"
"""


def blocks(text):
    for m in re.finditer(r"^```cpp\n(.*?)^```", text, re.S | re.M):
        yield m.group(1)


def source(page, n, block):
    lines = block.splitlines()
    includes = [l for l in lines if l.startswith("#include")]
    body = "\n".join(l for l in lines if not l.startswith("#include")) + "\n"
    out = f"// From {page}, code block {n}.\n" + PRELUDE + "\n".join(includes) + "\n"
    out += "using namespace vorn;\nusing namespace vorn::host;\n"
    if re.search(r"^namespace ", body, re.M) or "int main(" in body:
        return out + body
    return out + "[[maybe_unused]] static void example() {\n" + body + "}\n"


def main():
    out = pathlib.Path(sys.argv[1])
    out.mkdir(parents=True, exist_ok=True)
    for old in out.glob("*.cpp"):
        old.unlink()
    for page in map(pathlib.Path, sys.argv[2:]):
        for n, block in enumerate(blocks(page.read_text(encoding="utf-8")), 1):
            f = out / f"{page.stem}_{n}.cpp"
            f.write_text(source(page.name, n, block), encoding="utf-8")
            print(f)


if __name__ == "__main__":
    main()
