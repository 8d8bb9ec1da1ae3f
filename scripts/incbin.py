"""The assembler block that places a file's bytes in a program's read-only data, for the scripts
that write the C++ units of built-in data.

`asm_block(symbol, path)` gives the lines of an `asm` statement that define the hidden symbol
`symbol` (16-byte aligned) over the bytes of `path` and `symbol_size`, a 32-bit count of them.
The build runs its importers with -B, so that it writes no bytecode into the source tree.
"""

ASM_TEMPLATE = """\
    ".balign 16\\n"
    ".globl {symbol}\\n"
    ".hidden {symbol}\\n"
    ".type {symbol}, @object\\n"
    "{symbol}:\\n"
    ".incbin \\"{path}\\"\\n"
    "{symbol}_end:\\n"
    ".balign 4\\n"
    ".globl {symbol}_size\\n"
    ".hidden {symbol}_size\\n"
    ".type {symbol}_size, @object\\n"
    "{symbol}_size:\\n"
    ".long {symbol}_end - {symbol}\\n"
"""


def asm_block(symbol, path):
    """The asm lines that embed the file at `path` as `symbol` and `symbol_size`."""
    return ASM_TEMPLATE.format(symbol=symbol, path=path)
