#!/usr/bin/env python3
"""The functions of the page's wasm that can be on the stack when the program waits.

A wait is a call of an import that yields to the browser (the page's EM_ASYNC_JS
functions, named with --wait, and emscripten's own sleeping imports). A function can be on
the stack at a wait when it calls such an import, calls a function that can, or makes an
indirect call that can reach one: a call_indirect of a type reaches every function of that
type in the table. That is the call graph of the wasm itself, after every optimisation, so
the list stays right whatever the compiler inlines; emcc's own analysis (ASYNCIFY_ADVISE)
assumes that any indirect call reaches everything.

The names come from the symbol map that the page's link writes (--emit-symbol-map).

usage: asyncify_only.py print|write|check --wasm WASM --symbols SYMBOLS --list LIST [--wait NAME]...
  print   the names, one a line
  write   LIST with its comment lines kept and the names put after them
  check   exit 1, saying what differs, unless LIST names exactly these functions
"""
import argparse
import re
import subprocess
import sys

# emscripten's imports that sleep (emcc's DEFAULT_ASYNCIFY_IMPORTS).
EMSCRIPTEN_WAITS = {
    "emscripten_sleep", "emscripten_wget", "emscripten_wget_data", "emscripten_idb_load",
    "emscripten_idb_store", "emscripten_idb_delete", "emscripten_idb_exists", "emscripten_idb_load_blob",
    "emscripten_idb_store_blob", "SDL_Delay", "emscripten_scan_registers", "emscripten_lazy_load_code",
    "emscripten_fiber_swap", "__wasi_fd_sync", "_emval_await", "_dlopen_js",
}

FUNC_REF = r"\$(?:fimport\$)?\d+"


def unescape(name):
    """The symbol map writes the characters a wasm text name cannot hold as \\XX."""
    return re.sub(r"\\([0-9a-fA-F]{2})", lambda m: chr(int(m.group(1), 16)), name)


def read_symbols(path):
    names = {}
    with open(path) as f:
        for line in f:
            index, _, name = line.rstrip("\n").partition(":")
            if index.isdigit():
                names[int(index)] = unescape(name)
    return names


def signature(text):
    """'i32 i32 -> i32' from the (param ...) and (result ...) of a header or type."""
    params, results = [], []
    for kind, body in re.findall(r"\((param|result)((?:\s+(?:\$\S+\s+)?[a-z0-9]+)+)\)", text):
        types = [t for t in body.split() if not t.startswith("$")]
        (params if kind == "param" else results).extend(types)
    return " ".join(params) + " -> " + " ".join(results)


class Module:
    """The functions of a stripped wasm as wasm-dis prints them: imports $fimport$N, the
    others $N counted after the imports, as the symbol map counts them all."""

    def __init__(self, wasm):
        text = subprocess.run(["wasm-dis", wasm], check=True, capture_output=True, text=True).stdout
        self.types = {}      # type name -> signature
        self.imports = {}    # function index -> signature
        self.funcs = {}      # function index -> signature
        self.calls = {}      # function index -> indices it calls
        self.indirect = {}   # function index -> signatures it calls indirectly
        self.table = set()   # function indices in the table
        current = None
        for line in text.splitlines():
            if line.startswith(" (type "):
                m = re.match(r" \(type (\$\S+) \(func(.*)\)\)$", line)
                if m:
                    self.types[m.group(1)] = signature(m.group(2))
            elif line.startswith(" (import ") and "(func $fimport$" in line:
                m = re.search(r"\(func \$fimport\$(\d+)(.*)\)\)$", line)
                self.imports[int(m.group(1))] = signature(m.group(2))
            elif line.startswith(" (func "):
                m = re.match(r" \(func \$(\d+)(.*)$", line)
                current = int(m.group(1)) + len(self.imports)
                self.funcs[current] = signature(m.group(2))
                self.calls[current] = set()
                self.indirect[current] = set()
            elif line.startswith(" (elem "):
                body = re.sub(r"^ \(elem (?:\$\S+ )?\([^()]*\)", "", line)
                self.table.update(self.index(r) for r in re.findall(FUNC_REF, body))
                current = None
            elif line.startswith(" (") or line == ")":
                current = None
            elif current is not None:
                for target in re.findall(r"\(call (" + FUNC_REF + r")\b", line):
                    self.calls[current].add(self.index(target))
                for t in re.findall(r"\(call_indirect (?:\$\S+ )?\(type (\$\S+)\)", line):
                    self.indirect[current].add(self.types[t])

    def index(self, ref):
        if ref.startswith("$fimport$"):
            return int(ref[len("$fimport$"):])
        return int(ref[1:]) + len(self.imports)


def waiting_functions(module, names, waits):
    """The defined functions that can be on the stack at a wait, by their names."""
    wait_imports = {i for i in module.imports if names.get(i) in waits}
    missing = waits - {names.get(i) for i in wait_imports} - EMSCRIPTEN_WAITS
    if missing:
        raise SystemExit("asyncify_only: the wasm imports no %s" % ", ".join(sorted(missing)))
    can_wait = set(wait_imports)
    changed = True
    while changed:
        changed = False
        reachable_types = {module.funcs[f] for f in can_wait if f in module.funcs and f in module.table}
        for f in module.funcs:
            if f in can_wait:
                continue
            if module.calls[f] & can_wait or module.indirect[f] & reachable_types:
                can_wait.add(f)
                changed = True
    return sorted(names[f] for f in can_wait if f in module.funcs)


def read_list(path):
    """The comment lines and the names of a list file."""
    comments, listed = [], []
    try:
        with open(path) as f:
            for line in f:
                line = line.rstrip("\n")
                if line.startswith("#"):
                    comments.append(line)
                elif line.strip():
                    listed.append(line)
    except FileNotFoundError:
        pass
    return comments, listed


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("action", choices=["print", "write", "check"])
    ap.add_argument("--wasm", required=True)
    ap.add_argument("--symbols", required=True)
    ap.add_argument("--list", required=True)
    ap.add_argument("--wait", action="append", default=[])
    args = ap.parse_args()

    names = read_symbols(args.symbols)
    found = waiting_functions(Module(args.wasm), names, set(args.wait) | EMSCRIPTEN_WAITS)
    comments, listed = read_list(args.list)
    if args.action == "print":
        print("\n".join(found))
    elif args.action == "write":
        with open(args.list, "w") as f:
            f.write("\n".join(comments + found) + "\n")
        print("asyncify_only: %d functions written to %s" % (len(found), args.list))
    else:
        left_off = sorted(set(found) - set(listed))
        extra = sorted(set(listed) - set(found))
        for name in left_off:
            print("left off the list, it would crash at its first wait: %s" % name)
        for name in extra:
            print("on the list but never on the stack at a wait: %s" % name)
        if left_off or extra:
            print("asyncify_only: %s is out of date; see its first lines" % args.list)
            return 1
        print("asyncify_only: %s names the %d functions that can be on the stack at a wait" % (args.list, len(found)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
