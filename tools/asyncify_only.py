#!/usr/bin/env python3
"""The functions of the page's wasm that can be on the stack when the program waits.

A wait is a call of an import that yields to the browser: the page's EM_ASYNC_JS functions
and emscripten's own sleeping imports. A function can be on the stack at a wait when it
calls such an import, calls a function that can, or makes an indirect call that can reach
one. Which functions an indirect call reaches is the crux, and the program's own code says
it: the tool compiles each of the page's sources to LLVM IR with its own compile command,
where a virtual call is a load from a vtable slot (the load of the vtable pointer carries
its own TBAA tag) and so reaches only the functions in that slot of some vtable; any other
indirect call may reach every function whose address is taken, and every vtable entry.
The library the page links (C and C++ runtime) calls back into the program only through
addresses the program hands it, none of which may wait (else the tool gives up).

The names are the wasm's, from the symbol map that the page's link writes
(--emit-symbol-map): the functions that survive inlining. The wasm's own call graph, in
which an indirect call reaches every function of its type, bounds the answer from above:
the tool fails if the two disagree that way, and says how many it rules out by dispatch.
emcc's own analysis (ASYNCIFY_ADVISE) takes any indirect call to reach everything.

usage: asyncify_only.py print|write|check --wasm WASM --symbols SYMBOLS --list LIST
           --compile-commands JSON --target NAME... [--wait NAME]...
  print   the names, one a line
  write   LIST with its comment lines kept and the names put after them
  check   exit 1, saying what differs, unless LIST names exactly these functions
"""
import argparse
import concurrent.futures
import json
import os
import re
import shlex
import shutil
import subprocess
import sys
import tempfile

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


def wasm_bound(module, names, waits):
    """The defined functions that the wasm's call graph allows on the stack at a wait, an
    indirect call reaching every function of its type in the table."""
    wait_imports = {i for i in module.imports if names.get(i) in waits}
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
    return {names[f] for f in can_wait if f in module.funcs}


# ---- the program's own call graph, from LLVM IR ----

IR_NAME = r'@(?:"[^"]*"|[-\w.$]+)'
IR_LOCAL = r'%(?:"[^"]*"|[-\w.$]+)'
# A local value, not a named type (%struct.x, %"class.pc::Host").
IR_VALUE = r'%(?!struct\.|class\.|union\.|")(?:\d+|[A-Za-z_$][-\w.$]*)'


def compile_to_ir(commands_file, targets, out_dir):
    """Each source of the targets compiled again as the build compiles it, to IR."""
    with open(commands_file) as f:
        commands = json.load(f)
    jobs = []
    for i, c in enumerate(commands):
        args = shlex.split(c["command"])
        out = args[args.index("-o") + 1]
        if not any("CMakeFiles/%s.dir/" % t in out for t in targets):
            continue
        ll = os.path.join(out_dir, "%d.ll" % i)
        args[args.index("-o") + 1] = ll
        jobs.append((args[:1] + ["-S", "-emit-llvm"] + args[1:], c["directory"], ll))
    if not jobs:
        raise SystemExit("asyncify_only: no sources of %s in %s" % (", ".join(targets), commands_file))

    def run(job):
        args, cwd, ll = job
        r = subprocess.run(args, cwd=cwd, capture_output=True, text=True)
        if r.returncode != 0:
            raise SystemExit("asyncify_only: %s failed: %s" % (" ".join(args), r.stderr[-2000:]))
        return ll

    with concurrent.futures.ThreadPoolExecutor(max_workers=os.cpu_count() or 2) as pool:
        return list(pool.map(run, jobs))


def top_level_items(text):
    """The comma-separated items of a bracketed list, split at its own commas only."""
    items, depth, current = [], 0, ""
    for ch in text:
        if ch in "([{<":
            depth += 1
        elif ch in ")]}>":
            depth -= 1
        if ch == "," and depth == 0:
            items.append(current.strip())
            current = ""
        else:
            current += ch
    if current.strip():
        items.append(current.strip())
    return items


class Program:
    """Functions, calls, vtables and taken addresses of the IR of all the sources."""

    def __init__(self, ll_files):
        self.defined = set()
        self.waits = set()          # declared imports that yield (EM_ASYNC_JS)
        self.direct = {}            # function -> functions it calls
        self.slots = {}             # function -> vtable slots it calls through
        self.unresolved = {}        # function -> how many indirect calls the IR does not explain
        self.taken = set()          # functions whose address is used other than in a vtable
        self.vtables = []           # each address point's entries, by slot
        self.aliases = {}
        for path in ll_files:
            with open(path) as f:
                self.read(f.read())
        for a, b in self.aliases.items():
            self.direct.setdefault(a, set()).add(b)

    def read(self, text):
        lines = text.splitlines()
        vptr_nodes = set(re.findall(r'^!(\d+) = !\{!"vtable pointer"', text, re.M))
        vptr_tags = {t for t, base in re.findall(r'^!(\d+) = !\{!(\d+), !\d+, i64 0\}', text, re.M) if base in vptr_nodes}
        async_groups = set(re.findall(r'^attributes #(\d+) = \{[^\n]*"wasm-import-name"="__asyncjs__', text, re.M))
        current, defs = None, {}
        for line in lines:
            if line.startswith("define "):
                current = re.search(r'(' + IR_NAME + r')\(', line).group(1)
                self.defined.add(current)
                self.direct.setdefault(current, set())
                self.slots.setdefault(current, set())
                self.unresolved.setdefault(current, 0)
                defs = {}
                continue
            if current is not None:
                if line == "}":
                    current = None
                    continue
                self.read_instruction(current, line, defs, vptr_tags)
                continue
            if line.startswith("declare "):
                m = re.search(r'(' + IR_NAME + r')\(.*\)[^#]*((?:#\d+\s*)*)$', line)
                if m and set(re.findall(r'#(\d+)', m.group(2))) & async_groups:
                    self.waits.add(m.group(1))
            elif re.match(IR_NAME + r' = .*\balias\b', line):
                a = re.match(r'(' + IR_NAME + r')', line).group(1)
                self.aliases[a] = re.findall(IR_NAME, line.split("alias", 1)[1])[-1]
            elif re.match(r'@_ZTV', line) and "constant" in line:
                self.read_vtable(line)
            elif line.startswith("@"):
                # A global's initializer that holds a function's address hands it out.
                self.taken.update(re.findall(IR_NAME, line.split("=", 1)[1]))

    def read_vtable(self, line):
        # { [N x i8*] [entries], [M x i8*] [entries] }: one address point per array, two
        # entries (offset to top, type info) ahead of the slots.
        body = line.split("constant", 1)[1]
        for count, array in re.findall(r'\[(\d+) x i8\*\] \[(.*?)\](?=,\s*\[\d+ x i8\*\] \[|\s*\})', body):
            items = top_level_items(array)
            if len(items) != int(count):
                raise SystemExit("asyncify_only: cannot read the vtable %s" % line[:200])
            entries = []
            for item in items:
                names = re.findall(IR_NAME, item)
                entries.append(names[0] if names else None)
            self.vtables.append(entries[2:])

    def read_instruction(self, func, line, defs, vptr_tags):
        m = re.match(r'\s*(' + IR_LOCAL + r') = (.*)$', line)
        if m:
            defs[m.group(1)] = m.group(2)
        call = re.search(r'\b(?:call|invoke)\b(.*)$', line)
        callee = None
        if call:
            c = re.search(r'(' + IR_NAME + r'|' + IR_LOCAL + r')\(', call.group(1))
            if c and c.group(1).startswith("@"):
                callee = c.group(1)
                if not callee.startswith("@llvm."):
                    self.direct[func].add(callee)
            elif c:
                slots = self.vtable_slots(c.group(1), defs, vptr_tags)
                if slots is None:
                    self.unresolved[func] += 1
                else:
                    self.slots[func].update(slots)
            else:
                b = re.search(r'bitcast \([^@]*(' + IR_NAME + r') to .*?\)\(', call.group(1))
                if b:
                    callee = b.group(1)
                    self.direct[func].add(callee)
                else:
                    self.unresolved[func] += 1
        # Every other mention of a function is its address, handed on.
        names = re.findall(IR_NAME, line)
        if callee in names:
            names.remove(callee)
        self.taken.update(n for n in names if not n.startswith("@llvm."))

    @staticmethod
    def operand(d):
        """The first value an instruction takes (type names are no values)."""
        m = re.search(IR_VALUE, d.split(" ", 1)[1] if " " in d else "")
        return m.group(0) if m else None

    def vtable_slots(self, value, defs, vptr_tags, depth=0):
        """The vtable slots a called pointer is loaded from, or None when it is not such a load."""
        d = defs.get(value, "")
        if depth > 8:
            return None
        if d.startswith("bitcast "):
            return self.vtable_slots(self.operand(d), defs, vptr_tags, depth + 1)
        if not d.startswith("load "):
            return None
        return self.slot_of(self.operand(d), defs, vptr_tags, depth + 1)

    def slot_of(self, pointer, defs, vptr_tags, depth):
        d = defs.get(pointer, "")
        if depth > 8:
            return None
        if self.is_vptr(pointer, defs, vptr_tags, depth):
            return {0}
        if d.startswith("bitcast "):
            return self.slot_of(self.operand(d), defs, vptr_tags, depth + 1)
        m = re.match(r'getelementptr inbounds (.+?), .*, i(?:32|64) (\d+)$', d)
        indices = re.findall(r', i(?:32|64) (?:-?\d+|%)', d)
        if m and len(indices) == 1 and self.is_vptr(self.operand(d), defs, vptr_tags, depth):
            step = 4 if m.group(1) == "i8" else 1  # bytes of 4-byte entries, or entries
            return {int(m.group(2)) // step}
        return None

    def is_vptr(self, value, defs, vptr_tags, depth):
        d = defs.get(value, "")
        if d.startswith("bitcast ") and depth < 8:
            return self.is_vptr(self.operand(d), defs, vptr_tags, depth + 1)
        t = re.search(r'!tbaa !(\d+)', d)
        return d.startswith("load ") and t is not None and t.group(1) in vptr_tags

    def waiting(self, extra_waits):
        """The defined functions that can be on the stack at a wait."""
        waits = self.waits | {"@" + w for w in extra_waits}
        in_slot = {}
        for entries in self.vtables:
            for k, f in enumerate(entries):
                if f is not None:
                    in_slot.setdefault(k, set()).add(f)
        in_vtables = set().union(*in_slot.values()) if in_slot else set()
        anywhere = self.taken | in_vtables
        can = set(waits)
        changed = True
        while changed:
            changed = False
            for f in self.defined - can:
                reach = set(self.direct[f])
                for k in self.slots[f]:
                    reach |= in_slot.get(k, set())
                if self.unresolved[f]:
                    reach |= anywhere
                if reach & can:
                    can.add(f)
                    changed = True
        handed_out = sorted((self.taken & can) - waits)
        if handed_out:
            raise SystemExit("asyncify_only: the address of a function that waits is handed on, so the library "
                             "could call it: %s" % ", ".join(handed_out))
        return can & self.defined


def demangle(names):
    tool = shutil.which("llvm-cxxfilt") or shutil.which("c++filt")
    plain = [n[1:].strip('"') for n in names]
    out = subprocess.run([tool], input="\n".join(plain) + "\n", capture_output=True, text=True, check=True).stdout
    return out.splitlines()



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
    ap.add_argument("--compile-commands", required=True)
    ap.add_argument("--target", action="append", required=True)
    ap.add_argument("--wait", action="append", default=[], help="a waiting import besides the EM_ASYNC_JS ones")
    args = ap.parse_args()

    with tempfile.TemporaryDirectory(prefix="asyncify-ir-") as ir_dir:
        program = Program(compile_to_ir(args.compile_commands, args.target, ir_dir))
    waits = {w[1:] for w in program.waits} | set(args.wait) | EMSCRIPTEN_WAITS
    by_ir = set(demangle(sorted(program.waiting(waits))))

    names = read_symbols(args.symbols)
    module = Module(args.wasm)
    in_wasm = {names[f] for f in module.funcs}
    bound = wasm_bound(module, names, waits)
    # What binaryen merged from several functions carries none of their names.
    found = sorted((by_ir & in_wasm) | {n for n in bound if n.startswith("byn$")})
    beyond = sorted(set(found) - bound)
    if beyond:
        raise SystemExit("asyncify_only: the program's IR has these on the stack at a wait, the wasm's call "
                         "graph cannot: %s" % ", ".join(beyond))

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
        print("asyncify_only: %s names the %d functions that can be on the stack at a wait "
              "(the wasm's types alone allow %d)" % (args.list, len(found), len(bound)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
