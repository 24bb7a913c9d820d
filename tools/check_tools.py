#!/usr/bin/env python3
"""Checks that every program the test command runs comes from a Debian
package that `sh tools/deps.sh test` installs or that a minimal Debian 12
(debootstrap --variant=minbase bookworm) already has, so that the test
command does not stop on a fresh machine with "not found".

- the programs are read off the tree, not off this machine: the command
  words of every shell script (through env, timeout, exec, flock, sh -c,
  $(...), the scripts' own wrapper functions and the like); the argv lists
  the Python scripts hand to subprocess, followed through their helpers,
  shutil.which() and the imports of modules outside the standard library;
  the COMMANDs, find_program() names and compilers of the CMake files and
  the generators of the presets; node's require(); and the system files the
  tests name by their absolute paths (/usr/share/..., /usr/src/...);
- each of them is looked up in tools/programs.txt, which names its Debian
  package (or says the build makes it); a program the table does not know is
  refused, not passed, so that a new tool cannot be forgotten;
- its package must be in the test set of tools/deps.sh or in
  tools/debian12-minbase.txt, the packages of a minbase root;
- where this machine has the program, module or file, dpkg must agree with
  the table: the package that owns it is the table's package or one that
  package depends on.

  check_tools.py [ROOT]             # one line a fault, exit 1 if any
  check_tools.py --planted [ROOT]   # shows that planted faults are refused
"""
import ast
import json
import os
import re
import shutil
import subprocess
import sys
from pathlib import Path

TABLE = "tools/programs.txt"
MINIMAL = "tools/debian12-minbase.txt"
DEPS = "tools/deps.sh"

# dash's builtins and the shell's reserved words: never programs.
BUILTINS = set("""alias bg break cd chdir command continue echo eval exec exit export false fc fg getopts hash
jobs kill local printf pwd read readonly return set shift test times trap true type ulimit umask unalias unset
wait . : [""".split())
RESERVED = {"if", "then", "else", "elif", "fi", "do", "done", "while", "until", "{", "}", "!", "esac", "time"}
SHELLS = {"sh", "dash", "bash"}
PYTHONS = {"python3", "python"}
BIN_DIRS = {"/usr/bin", "/bin", "/usr/sbin", "/sbin", "/usr/local/bin"}
# Where the tree names files of packages: paths under these are looked up in the table.
SYSTEM_PREFIXES = ("/usr/", "/opt/", "/lib/", "/etc/alternatives/")
# Folders of /usr whose name alone says nothing of a package.
USR_FOLDERS = {"bin", "sbin", "lib", "lib64", "libexec", "share", "include", "src", "games", "local"}
PROGRAM = re.compile(r"[A-Za-z_][A-Za-z0-9_.+-]*")
ASSIGNMENT = re.compile(r"([A-Za-z_][A-Za-z0-9_]*)=(.*)", re.S)
CMAKE_TOOL = re.compile(r"-DCMAKE_[A-Z_]*_(COMPILER|LAUNCHER)(?::[A-Z]+)?=(.+)")
# CMake's own programs, as its variables name them.
CMAKE_PROGRAMS = {"${CMAKE_COMMAND}": "cmake", "${CMAKE_CTEST_COMMAND}": "ctest", "${CMAKE_CPACK_COMMAND}": "cpack",
                  "Python3::Interpreter": "python3", "${Python3_EXECUTABLE}": "python3"}
GENERATORS = {"Unix Makefiles": "make", "Ninja": "ninja", "Ninja Multi-Config": "ninja"}
REQUIRE = re.compile(r"""\brequire\(\s*['"]([^'"]+)['"]\s*\)|\bfrom\s+['"]([^'"]+)['"]""")
NODE_BUILTINS = set("""assert buffer child_process crypto events fs http https module net os path process
readline stream string_decoder timers url util vm worker_threads zlib""".split())
# Words the parser takes for programs that are not, each with its reason (none so far).
NOT_PROGRAMS = set()


class Uses:
    """What the tree runs and reads: kind -> name -> the places (file, line)."""

    def __init__(self):
        self.found = {"program": {}, "module": {}, "node": {}, "path": {}}
        self.built = set()  # targets of the build, which CMake runs by their names
        self.problems = []

    def merge(self, other):
        for kind, found in other.found.items():
            for name, places in found.items():
                self.found[kind].setdefault(name, []).extend(places)
        self.built |= other.built
        self.problems += other.problems

    def add(self, kind, name, rel, line):
        self.found[kind].setdefault(name, []).append((rel, line))

    def word(self, value, rel, line):
        """A word in a command's place: a program by its name or its path, or nothing."""
        if value.startswith("/"):
            if os.path.dirname(value) in BIN_DIRS:
                self.add("program", os.path.basename(value), rel, line)
            else:
                self.path(value, rel, line)
        elif "/" not in value and PROGRAM.fullmatch(value) and value not in NOT_PROGRAMS:
            self.add("program", value, rel, line)

    def path(self, value, rel, line):
        """A system file named by its absolute path; the literal part before any expansion."""
        value = re.split(r"[$*?\[]", value, maxsplit=1)[0].rstrip("/")
        if not value.startswith(SYSTEM_PREFIXES) or any(c in value for c in " \t\n'\"<>|;"):
            return
        parts = value.split("/")[1:]
        if os.path.dirname(value) in BIN_DIRS:
            self.add("program", parts[-1], rel, line)
        elif parts[0] != "usr" or (len(parts) >= 2 and parts[1] not in USR_FOLDERS) or len(parts) >= 3:
            self.add("path", value, rel, line)

    def paths_in(self, value, rel, line):
        """Paths in an argument: after NAME= or --option=, and each of a colon-separated list."""
        match = ASSIGNMENT.fullmatch(value) or re.fullmatch(r"--?[A-Za-z-]+=(.*)", value, re.S)
        if match:
            value = match.group(match.lastindex)
        for piece in value.split(":"):
            if piece.startswith("/"):
                self.path(piece, rel, line)


# ---- shell ----

class Word:
    def __init__(self, raw, value, literal, line, subs):
        self.raw, self.value, self.literal, self.line, self.subs = raw, value, literal, line, subs


class Redirect:
    def __init__(self, op, line):
        self.op, self.line, self.target, self.body = op, line, None, None


OPERATORS = ("&&", "||", ";;", "<<-", "<<", ">>", "<&", ">&", "<>", ">|", ";", "&", "|", "(", ")", "<", ">")
WORD_END = " \t\n;&|<>()"


def match_close(text, i, opening="(", closing=")"):
    """The index of the closing that closes the opening at i, past quotes and nested pairs."""
    depth = 0
    while i < len(text):
        c = text[i]
        if c == "\\":
            i += 2
            continue
        if c == "'":
            i = text.find("'", i + 1)
            if i < 0:
                break
        elif c == '"':
            i += 1
            while i < len(text) and text[i] != '"':
                i += 2 if text[i] == "\\" else 1
        elif c == opening:
            depth += 1
        elif c == closing:
            depth -= 1
            if depth == 0:
                return i
        i += 1
    raise ValueError(f"an unclosed {opening}")


def read_expansion(text, i, line, subs):
    """A $ expansion or a `command` at text[i]; returns its end. Commands go to subs."""
    if text[i] == "$":
        return read_dollar(text, i, line, subs)
    end = text.index("`", i + 1)
    subs.append((text[i + 1:end], line))
    return end + 1


def read_dollar(text, i, line, subs):
    """An expansion at text[i] == "$"; returns its end. Command substitutions go to subs."""
    if text.startswith("$((", i):
        end = match_close(text, i + 1)
        # Arithmetic runs nothing, but a substitution inside it does.
        for token in sh_tokens(text[i + 3:end - 1], line):
            if isinstance(token, Word):
                subs.extend(token.subs)
        return end + 1
    if text.startswith("$(", i):
        end = match_close(text, i + 1)
        subs.append((text[i + 2:end], line))
        return end + 1
    if text.startswith("${", i):
        return match_close(text, i + 1, "{", "}") + 1
    match = re.compile(r"\$([A-Za-z_][A-Za-z0-9_]*|[0-9@*#?$!-])").match(text, i)
    return match.end() if match else i + 1


def read_word(text, i, line):
    start, n = i, len(text)
    value, literal, subs = [], True, []
    while i < n and text[i] not in WORD_END:
        c = text[i]
        here = line + text.count("\n", start, i)
        if c == "\\":
            if text[i + 1:i + 2] != "\n":
                value.append(text[i + 1:i + 2])
            i += 2
        elif c == "'":
            end = text.find("'", i + 1)
            if end < 0:
                raise ValueError("an unclosed '")
            value.append(text[i + 1:end])
            i = end + 1
        elif c == '"':
            i += 1
            while i < n and text[i] != '"':
                here = line + text.count("\n", start, i)
                if text[i] == "\\":
                    value.append(text[i + 1] if text[i + 1] in '$`"\\\n' else text[i:i + 2])
                    i += 2
                elif text[i] in "$`":
                    end = read_expansion(text, i, here, subs)
                    value.append(text[i:end])
                    literal = False
                    i = end
                else:
                    value.append(text[i])
                    i += 1
            if i >= n:
                raise ValueError('an unclosed "')
            i += 1
        elif c in "$`":
            end = read_expansion(text, i, here, subs)
            value.append(text[i:end])
            literal = False
            i = end
        else:
            value.append(c)
            i += 1
    return Word(text[start:i], "".join(value), literal, line, subs), i


def sh_tokens(text, line=1):
    """Words, operators and redirections, with the bodies of here-documents."""
    tokens, pending, i, n = [], [], 0, len(text)
    while i < n:
        c = text[i]
        if text.startswith("\\\n", i):
            i, line = i + 2, line + 1
        elif c in " \t":
            i += 1
        elif c == "\n":
            tokens.append(("\n", line))
            i, line = i + 1, line + 1
            for redirect in pending:  # the bodies follow the line that names them
                if redirect.target is None:
                    raise ValueError(f"line {redirect.line}: {redirect.op} without a delimiter")
                body = []
                while i < n:
                    end = text.find("\n", i)
                    end = n if end < 0 else end
                    row = text[i:end]
                    i, line = end + 1, line + 1
                    if (row.lstrip("\t") if redirect.op == "<<-" else row) == redirect.target.value:
                        break
                    body.append(row)
                redirect.body = "\n".join(body) + "\n"
            pending = []
        elif c == "#":
            end = text.find("\n", i)
            i = n if end < 0 else end
        else:
            op = next((o for o in OPERATORS if text.startswith(o, i)), None)
            if op in ("<<-", "<<", ">>", "<&", ">&", "<>", ">|", "<", ">"):
                redirect = Redirect(op, line)
                tokens.append(redirect)
                if op.startswith("<<"):
                    pending.append(redirect)
                i += len(op)
            elif op:
                tokens.append((op, line))
                i += len(op)
            else:
                word, i = read_word(text, i, line)
                if word.raw.isdigit() and i < n and text[i] in "<>":
                    continue  # a file descriptor's number
                if tokens and isinstance(tokens[-1], Redirect) and tokens[-1].target is None:
                    tokens[-1].target = word
                else:
                    tokens.append(word)
                line += word.raw.count("\n")
    return tokens


def split_options(words, with_argument=(), stop_at_dashdash=True):
    """The words after a wrapper's own options; with_argument names the options that take one."""
    i = 0
    while i < len(words) and words[i].value.startswith("-") and words[i].value != "-":
        if words[i].value == "--" and stop_at_dashdash:
            return words[i + 1:]
        i += 2 if words[i].value in with_argument else 1
    return words[i:]


class Shell:
    """The programs a shell script runs. Read three times: twice to learn the
    script's functions, which of them run their arguments ("$@", after how many
    shifts) and its variables' literal values (a wrapper may use one defined
    after it), then to report."""

    def __init__(self, rel, uses, python_snippets):
        self.rel, self.uses, self.python = rel, uses, python_snippets
        self.functions, self.wrappers, self.values = set(), {}, {}
        self.report = False

    def read(self, text, line=1):
        for self.report in (False, False, True):
            self.shifts, self.stack, self.defining, self.depth = {}, [], None, 0
            try:
                self.script(text, line)
            except (ValueError, IndexError) as error:
                if self.report:
                    self.uses.problems.append(f"{self.rel}: cannot be read as a shell script ({error})")
                return

    def function(self):
        return self.stack[-1][0] if self.stack else None

    def script(self, text, line):
        words, redirects, pattern = [], [], False
        tokens = sh_tokens(text, line)
        k = 0
        while k < len(tokens):
            token = tokens[k]
            if isinstance(token, Word):
                if pattern:  # a case's pattern, up to its ")", or the case's end
                    if token.value == "esac":
                        pattern = False
                else:
                    words.append(token)
            elif isinstance(token, Redirect):
                redirects.append(token)
            else:
                op = token[0]
                if pattern:
                    pattern = op != ")"
                elif op == "(" and len(words) == 1 and k + 1 < len(tokens) and tokens[k + 1][0] == ")":
                    self.functions.add(words[0].value)
                    self.defining = words[0].value
                    words = []
                    k += 1
                else:
                    pattern = self.command(words, redirects, op)
                    words, redirects = [], []
                    pattern = pattern or op == ";;"
            k += 1
        self.command(words, redirects, "\n")

    def command(self, words, redirects, op):
        """One simple command; returns whether a case's pattern follows."""
        for word in words + [r.target for r in redirects if r.target]:
            for sub, line in word.subs:
                self.script(sub, line)
        i = 0
        while i < len(words) and words[i].literal and words[i].value in RESERVED:
            if words[i].value == "{":
                self.depth += 1
                if self.defining:
                    self.stack.append((self.defining, self.depth))
            elif words[i].value == "}":
                if self.stack and self.stack[-1][1] == self.depth:
                    self.stack.pop()
                self.depth -= 1
            self.defining = None
            i += 1
        words = words[i:]
        if words:
            self.defining = None
        if words and words[0].literal and words[0].value == "for":
            if len(words) > 1:
                self.values[words[1].value] = None  # a loop's variable: no literal value to go by
            return False
        if words and words[0].literal and words[0].value == "case":
            return op != ")"
        self.simple(words, redirects)
        return False

    def arguments(self, words):
        if not self.report:
            return
        for word in words:
            value = word.value if word.literal else word.value.split("$", 1)[0]
            self.uses.paths_in(value, self.rel, word.line)
            tool = CMAKE_TOOL.fullmatch(word.value) if word.literal else None
            if tool:
                self.uses.word(tool.group(2).split(";")[0], self.rel, word.line)

    def simple(self, words, redirects):
        while words and ASSIGNMENT.fullmatch(words[0].raw):
            name = ASSIGNMENT.fullmatch(words[0].raw).group(1)
            known = self.values.setdefault(name, [])
            if known is not None and not self.report:
                if words[0].literal:
                    value = words[0].value.split("=", 1)[1]
                    if value not in known:
                        known.append(value)
                else:
                    self.values[name] = None
            self.arguments(words[:1])
            words = words[1:]
        if not words:
            return
        first, rest = words[0], words[1:]
        self.arguments(words)
        if not first.literal:
            if first.raw in ('"$@"', "$@", '"$*"', "$*") and self.function():
                self.wrappers.setdefault(self.function(), self.shifts.get(self.function(), 0))
                return
            # A variable of literal values only ("" or sudo): each value in the command's place.
            match = re.fullmatch(r'"?\$\{?([A-Za-z_][A-Za-z0-9_]*)\}?"?', first.raw)
            values = self.values.get(match.group(1)) if match else None
            for value in values or ():
                self.simple([Word(v, v, True, first.line, []) for v in value.split()] + rest, redirects)
            return
        name = first.value
        if name in self.functions:
            if name in self.wrappers:
                self.simple(rest[self.wrappers[name]:], redirects)
            return
        if name == "shift" and self.function():
            count = int(rest[0].value) if rest and rest[0].value.isdigit() else 1
            self.shifts[self.function()] = self.shifts.get(self.function(), 0) + count
        elif name == "exec":
            self.simple(split_options(rest, ("-a",)), redirects)
        elif name == "command":
            if rest and rest[0].value in ("-v", "-V"):
                for word in rest[1:]:
                    self.found(word.value, word.line)
            else:
                self.simple(split_options(rest), redirects)
        elif name == "trap":
            if rest and rest[0].value != "-" and not rest[0].value.isdigit():
                self.script(rest[0].value, rest[0].line)
        elif name in BUILTINS:
            return
        else:
            self.found(name, first.line)
            self.wrapped(name, rest, redirects)

    def found(self, name, line):
        if self.report:
            self.uses.word(name, self.rel, line)

    def wrapped(self, name, rest, redirects):
        """The command a wrapper runs, after its own options."""
        program = os.path.basename(name)
        inner = None
        if program == "env" or (program == "cmake" and [w.value for w in rest[:2]] == ["-E", "env"]):
            inner = split_options(rest[2:] if program == "cmake" else rest, ("-u", "-C", "-S", "--unset", "--chdir"))
            while inner and ASSIGNMENT.fullmatch(inner[0].raw):
                inner = inner[1:]
        elif program in ("timeout", "chrt", "taskset"):
            # Each takes one word before the command: a duration, a priority, CPUs.
            inner = split_options(rest, ("-s", "-k", "--signal", "--kill-after"))[1:]
        elif program == "flock":
            inner = split_options(rest, ("-w", "--timeout", "-E", "--conflict-exit-code"))[1:]
        elif program in ("sudo", "nice", "nohup", "setsid", "stdbuf", "xargs", "unshare", "dbus-run-session",
                         "xvfb-run"):
            inner = split_options(rest, ("-u", "-g", "-n", "-C", "-I", "-P", "-d", "-L", "-s", "-E", "-i",
                                         "-o", "-e", "-f", "-p", "-w"))
        elif program in SHELLS:
            for i, word in enumerate(rest):
                if not word.value.startswith("-"):
                    break
                if "c" in word.value[1:] and not word.value.startswith("--") and i + 1 < len(rest):
                    self.script(rest[i + 1].value, rest[i + 1].line)
                    break
        elif program in PYTHONS:
            for i, word in enumerate(rest):
                if word.value == "-c" and i + 1 < len(rest):
                    self.snippet(rest[i + 1].value, rest[i + 1].line)
                    break
                if word.value == "-m" and i + 1 < len(rest):
                    top = rest[i + 1].value.split(".")[0]
                    if self.report and top not in sys.stdlib_module_names:
                        self.uses.add("module", top, self.rel, rest[i + 1].line)
                    break
                if word.value == "-":
                    for redirect in redirects:
                        if redirect.body is not None:
                            self.snippet(redirect.body, redirect.line + 1)
                    break
                if not word.value.startswith("-"):
                    # A script of the tree that runs a command of its own after "--" (session.py).
                    after = [w.value for w in rest[i:]]
                    if "--" in after:
                        inner = rest[i + after.index("--") + 1:]
                    break
        # chroot runs what the other root has: what follows it is not this machine's.
        if inner:
            self.simple(inner, redirects)

    def snippet(self, code, line):
        if self.report:
            self.python.append((self.rel, code, line))


SHELL_READ = {}  # a script's findings, read once for all the planted copies of the tree


def read_shell(rel, text, line, uses, python):
    key = (rel, text, line)
    if key not in SHELL_READ:
        own, snippets = Uses(), []
        Shell(rel, own, snippets).read(text, line)
        SHELL_READ[key] = own, snippets
    own, snippets = SHELL_READ[key]
    uses.merge(own)
    python.extend(snippets)


# ---- Python ----

RUNNERS = {"run", "Popen", "call", "check_call", "check_output"}


class Module:
    def __init__(self, rel, tree, stem):
        self.rel, self.tree, self.stem = rel, tree, stem
        self.parents, self.nodes = {}, list(ast.walk(tree))
        for node in self.nodes:
            for child in ast.iter_child_nodes(node):
                self.parents[child] = node
        self.constants = {}
        for node in tree.body:
            if isinstance(node, ast.Assign):
                for target in node.targets:
                    if isinstance(target, ast.Name):
                        self.constants.setdefault(target.id, []).append(node.value)
        self.aliases = {}       # import x as y: y -> x
        self.from_names = {}    # from x import n as m: m -> (x, n)
        for node in self.nodes:
            if isinstance(node, ast.Import):
                for alias in node.names:
                    self.aliases[alias.asname or alias.name] = alias.name
            elif isinstance(node, ast.ImportFrom) and node.module and not node.level:
                for alias in node.names:
                    self.from_names[alias.asname or alias.name] = (node.module, alias.name)

    def scope(self, node):
        """The function a node is in, or None at module level."""
        node = self.parents.get(node)
        while node is not None and not isinstance(node, (ast.FunctionDef, ast.AsyncFunctionDef, ast.Lambda)):
            node = self.parents.get(node)
        return node


def assignments(function, name):
    """The values assigned to name in the function's own body (not in functions inside it)."""
    found, todo = [], list(function.body) if not isinstance(function, ast.Lambda) else []
    while todo:
        node = todo.pop()
        if isinstance(node, (ast.FunctionDef, ast.AsyncFunctionDef, ast.ClassDef, ast.Lambda)):
            continue
        if isinstance(node, ast.Assign) and any(isinstance(t, ast.Name) and t.id == name for t in node.targets):
            found.append(node.value)
        elif isinstance(node, (ast.AnnAssign, ast.NamedExpr)) and isinstance(node.target, ast.Name) \
                and node.target.id == name and node.value is not None:
            found.append(node.value)
        todo.extend(ast.iter_child_nodes(node))
    return found


def parameters(function):
    args = function.args
    return [a.arg for a in args.posonlyargs + args.args]


def callee(call):
    func = call.func
    return func.id if isinstance(func, ast.Name) else func.attr if isinstance(func, ast.Attribute) else None


PARSED = {}  # a source's Module, read once for all the planted copies of the tree


def parsed(rel, text, line):
    key = (rel, text, line)
    if key not in PARSED:
        try:
            tree = ast.parse(text)
            if line > 1:
                ast.increment_lineno(tree, line - 1)
            PARSED[key] = Module(rel, tree, Path(rel).stem if line == 1 else None)
        except SyntaxError as error:
            PARSED[key] = f"{rel}:{line + (error.lineno or 1) - 1}: cannot be parsed as Python: {error.msg}"
    return PARSED[key]


class Python:
    """The programs the Python scripts run: the argv lists they give to
    subprocess and os.exec*, followed through names, module constants and the
    parameters of the scripts' own helpers (start_group, fresh_run, ...)."""

    def __init__(self, sources, uses, own_modules, shell_strings):
        self.uses, self.own, self.shell = uses, own_modules, shell_strings
        self.modules, self.by_stem = [], {}
        for rel, text, line in sources:
            module = parsed(rel, text, line)
            if isinstance(module, str):
                uses.problems.append(module)
                continue
            self.modules.append(module)
            if module.stem:
                self.by_stem[module.stem] = module
        self.flows, self.done, self.snippets, self.busy = [], set(), [], set()
        self.calls, self.parent = {}, {}
        for module in self.modules:
            for node in module.nodes:
                if isinstance(node, ast.Call):
                    self.calls.setdefault(callee(node), []).append((module, node))
            self.parent.update(module.parents)

    def read(self):
        for module in self.modules:
            self.imports(module)
            for node in module.nodes:
                if isinstance(node, ast.Call):
                    self.call(module, node)
                elif isinstance(node, ast.Constant) and isinstance(node.value, str):
                    self.constant(module, node)
        # The helpers' parameters that reach a command, from every call of theirs.
        while self.flows:
            function, module, name, kind = self.flows.pop()
            for caller, node in self.calls.get(function.name, []):
                argument = self.argument(function, node, name)
                if argument is not None:
                    self.resolve_as(kind, caller, argument)
        return self.snippets

    def imports(self, module):
        for node in module.nodes:
            names = []
            if isinstance(node, ast.Import):
                names = [alias.name for alias in node.names]
            elif isinstance(node, ast.ImportFrom) and node.module and not node.level:
                names = [node.module]
            for name in names:
                top = name.split(".")[0]
                if top not in sys.stdlib_module_names and top != "__future__" and top not in self.own:
                    self.uses.add("module", top, module.rel, node.lineno)

    def constant(self, module, node):
        text = node.value
        if re.fullmatch(r"/\S+", text):
            self.uses.paths_in(text, module.rel, node.lineno)
        for match in REQUIRE.finditer(text):
            node_module(self.uses, match.group(1) or match.group(2), module.rel, node.lineno)

    def call(self, module, node):
        func = node.func
        name = callee(node)
        owner = func.value.id if isinstance(func, ast.Attribute) and isinstance(func.value, ast.Name) else None
        from_subprocess = isinstance(func, ast.Name) and module.from_names.get(name, ("",))[0] == "subprocess"
        argv = node.args[0] if node.args else next((k.value for k in node.keywords if k.arg == "args"), None)
        if argv is None:
            return
        if (owner == "subprocess" or from_subprocess) and name in RUNNERS:
            shell = any(k.arg == "shell" and isinstance(k.value, ast.Constant) and k.value.value for k in node.keywords)
            self.resolve_as("shell" if shell else "argv", module, argv)
        elif owner == "os" and (name.startswith(("exec", "spawn", "posix_spawn")) or name in ("system", "popen")):
            if name in ("system", "popen"):
                self.resolve_as("shell", module, argv)
            else:
                self.resolve_as("program", module, node.args[1] if name.startswith("spawn") and
                                len(node.args) > 1 else argv)
                for rest in node.args[1:]:
                    if isinstance(rest, (ast.List, ast.Tuple)):
                        self.resolve_as("argv", module, rest)
        elif owner == "shutil" and name == "which":
            self.resolve_as("program", module, argv)

    def argument(self, function, call, name):
        """The expression a call passes for the function's parameter name."""
        for keyword in call.keywords:
            if keyword.arg == name:
                return keyword.value
        names = parameters(function)
        method = isinstance(self.parent.get(function), ast.ClassDef) and names[:1] in (["self"], ["cls"])
        shift = 1 if method and isinstance(call.func, ast.Attribute) else 0
        if function.args.vararg and name == function.args.vararg.arg:
            start = len(names) - shift
            return ast.List(elts=call.args[start:], ctx=ast.Load()) if len(call.args) > start else None
        if name in names and names.index(name) - shift < len(call.args) and names.index(name) >= shift:
            arg = call.args[names.index(name) - shift]
            return None if isinstance(arg, ast.Starred) else arg
        return None

    def resolve_as(self, kind, module, expr):
        """An expression that is an argv, a program, a shell command or Python code."""
        if kind == "argv":
            self.argv(module, expr)
            return
        for value, rel, line in self.scalar(module, expr, kind):
            if kind == "shell":
                self.shell.append((rel, value, line))
            elif kind == "code":
                self.snippets.append((rel, value, line))
            else:
                self.uses.word(value, rel, line)

    def lookup(self, module, node, name, kind):
        """The values a name may have where node is; a parameter is followed to the callers."""
        function = module.scope(node)
        while function is not None:
            values = assignments(function, name)
            if values:
                return [(module, v) for v in values]
            if not isinstance(function, ast.Lambda) and (
                    name in parameters(function) or (function.args.vararg and function.args.vararg.arg == name)):
                key = (id(function), name, kind)
                if key not in self.done:
                    self.done.add(key)
                    self.flows.append((function, module, name, kind))
                return []
            function = module.scope(function)
        if name in module.constants:
            return [(module, v) for v in module.constants[name]]
        if name in module.from_names and module.from_names[name][0] in self.by_stem:
            other = self.by_stem[module.from_names[name][0]]
            return [(other, v) for v in other.constants.get(module.from_names[name][1], [])]
        return []

    def attribute(self, module, node):
        """wine.WINE: a constant of a module of the tree."""
        if isinstance(node.value, ast.Name):
            other = self.by_stem.get(module.aliases.get(node.value.id, ""))
            if other:
                return [(other, v) for v in other.constants.get(node.attr, [])]
        return []

    def scalar(self, module, expr, kind="program"):
        """The strings an expression may be: (value, file, line) each, where it is written;
        kind says what a parameter it reaches is to its callers: a program or a shell command."""
        key = ("scalar", id(expr))
        if key in self.busy:
            return []
        self.busy.add(key)
        try:
            if isinstance(expr, ast.Constant) and isinstance(expr.value, str):
                return [(expr.value, module.rel, expr.lineno)]
            if isinstance(expr, ast.Attribute) and isinstance(expr.value, ast.Name) and \
                    expr.value.id == "sys" and expr.attr == "executable":
                return [("python3", module.rel, expr.lineno)]
            found = []
            if isinstance(expr, ast.Name):
                for where, value in self.lookup(module, expr, expr.id, kind):
                    found += self.scalar(where, value, kind)
            elif isinstance(expr, ast.Attribute):
                for where, value in self.attribute(module, expr):
                    found += self.scalar(where, value, kind)
            elif isinstance(expr, ast.BoolOp):
                for value in expr.values:
                    found += self.scalar(module, value, kind)
            elif isinstance(expr, ast.IfExp):
                found = self.scalar(module, expr.body, kind) + self.scalar(module, expr.orelse, kind)
            elif isinstance(expr, ast.Call) and callee(expr) == "which" and expr.args:
                found = self.scalar(module, expr.args[0])
            return found
        finally:
            self.busy.discard(key)

    def elements(self, expr):
        """An argv as a list of elements, a part that is not a literal list as a starred one."""
        if isinstance(expr, (ast.List, ast.Tuple)):
            return list(expr.elts)
        if isinstance(expr, ast.BinOp) and isinstance(expr.op, ast.Add):
            return self.elements(expr.left) + self.elements(expr.right)
        return [ast.Starred(value=expr, ctx=ast.Load(), lineno=getattr(expr, "lineno", 0))]

    def argv(self, module, expr):
        """Reports the program of an argv; returns whether the argv may be empty."""
        key = ("argv", id(expr))
        if key in self.busy:
            return True
        self.busy.add(key)
        try:
            if isinstance(expr, (ast.List, ast.Tuple)) or isinstance(expr, ast.BinOp) and isinstance(expr.op, ast.Add):
                return self.argv_elements(module, self.elements(expr))
            if isinstance(expr, ast.IfExp):
                body = self.argv(module, expr.body)
                return self.argv(module, expr.orelse) or body
            if isinstance(expr, ast.Name):
                values = self.lookup(module, expr, expr.id, "argv")
                return not values or any([self.argv(where, value) for where, value in values])
            if isinstance(expr, ast.Attribute):
                values = self.attribute(module, expr)
                return any([self.argv(where, value) for where, value in values])
            if isinstance(expr, ast.Constant) and isinstance(expr.value, str):
                self.uses.word(expr.value, module.rel, expr.lineno)
            return False
        finally:
            self.busy.discard(key)

    def argv_elements(self, module, elements):
        for k, element in enumerate(elements):
            if isinstance(element, ast.Starred):
                if self.argv(module, element.value):
                    continue
                return False
            programs = self.scalar(module, element)
            for value, rel, line in programs:
                self.uses.word(value, rel, line)
            rest = elements[k + 1:]
            names = {os.path.basename(value) for value, _, _ in programs}
            if len(rest) >= 2 and isinstance(rest[0], ast.Constant) and rest[0].value == "-c":
                if names & (SHELLS | PYTHONS):
                    self.resolve_as("shell" if names & SHELLS else "code", module, rest[1])
            # A wrapper's own command follows "--" (unshare, dbus-run-session, session.py).
            for j, item in enumerate(rest):
                if isinstance(item, ast.Constant) and item.value == "--":
                    self.argv_elements(module, rest[j + 1:])
                    break
            return False
        return True


def node_module(uses, name, rel, line):
    if not name.startswith((".", "/", "node:")) and name.split("/")[0] not in NODE_BUILTINS:
        uses.add("node", name.split("/")[0] if not name.startswith("@") else "/".join(name.split("/")[:2]), rel, line)


# ---- CMake ----

def cmake_commands(text):
    """(name, [(argument, line)]) of each command call, quotes taken off."""
    i, n, line = 0, len(text), 1
    calls = []
    name_at = re.compile(r"([A-Za-z_][A-Za-z0-9_]*)[ \t]*\(")
    while i < n:
        c = text[i]
        if c == "#":
            end = text.find("\n", i)
            i = n if end < 0 else end
            continue
        if c == "\n":
            line += 1
        match = name_at.match(text, i)
        if not match or (i > 0 and (text[i - 1].isalnum() or text[i - 1] == "_")):
            i += 1
            continue
        name, i = match.group(1), match.end()
        args, depth, current = [], 1, None
        while i < n and depth:
            c = text[i]
            if c == '"':
                end = i + 1
                while end < n and text[end] != '"':
                    end += 2 if text[end] == "\\" else 1
                args.append((text[i + 1:end], line))
                line += text.count("\n", i, end)
                i = end + 1
                continue
            if c == "#" and current is None:
                end = text.find("\n", i)
                i = n if end < 0 else end
                continue
            if c in " \t\n()":
                if current is not None:
                    args.append((current, line))
                    current = None
                depth += {"(": 1, ")": -1}.get(c, 0)
                line += c == "\n"
                i += 1
                continue
            current = (current or "") + c
            i += 1
        calls.append((name.lower(), args))
    return calls


KEYWORD = re.compile(r"[A-Z][A-Z_]+")


def cmake_file(rel, text, uses):
    for name, args in cmake_commands(text):
        values = [a for a, _ in args]
        for value, line in args:
            for piece in value.split(";"):
                uses.paths_in(piece, rel, line)
        if name == "add_executable" and values:
            uses.built.add(values[0])
        elif name == "add_custom_target" and values:
            uses.built.add(values[0])
        if name == "find_program" and len(values) > 1:
            names = values[2:] if values[1] == "NAMES" else values[1:2]
            for program in names:
                if KEYWORD.fullmatch(program):
                    break
                uses.word(program, rel, args[values.index(program)][1])
        elif name == "set" and len(values) > 1 and re.fullmatch(r"CMAKE_[A-Z_]*_(COMPILER|LAUNCHER|EMULATOR)",
                                                                 values[0]):
            uses.word(values[1].split(";")[0], rel, args[1][1])
        elif name in ("add_test", "add_custom_command", "add_custom_target", "execute_process",
                      "externalproject_add"):
            if name == "add_test" and values[:1] != ["NAME"] and len(values) > 1:
                cmake_command(args[1:], rel, uses)
            for k, value in enumerate(values):
                if value == "COMMAND" or value.endswith("_COMMAND") and KEYWORD.fullmatch(value):
                    cmake_command(args[k + 1:], rel, uses)


def cmake_command(args, rel, uses):
    words = []
    for value, line in args:
        if KEYWORD.fullmatch(value):
            break
        words.append((value, line))
    while words:
        value, line = words[0]
        program = CMAKE_PROGRAMS.get(value)
        if program:
            uses.add("program", program, rel, line)
            if program == "cmake" and [w for w, _ in words[1:3]] == ["-E", "env"]:
                words = [w for w in words[3:] if not ASSIGNMENT.fullmatch(w[0])]
                continue
        elif "$" not in value:
            uses.word(value, rel, line)
        # else a variable or $<TARGET_FILE:...>: a program of the build, or one named where it is set
        return


def presets(rel, text, uses):
    """The build tool of each configure preset (CMake's default is make) and the compilers it names."""
    for preset in json.loads(text).get("configurePresets", []):
        name = preset.get("name", "")
        line = text.count("\n", 0, max(text.find(f'"name": "{name}"'), 0)) + 1
        generator = preset.get("generator", "Unix Makefiles")
        if generator in GENERATORS:
            uses.add("program", GENERATORS[generator], rel, line)
        else:
            uses.problems.append(f"{rel}:{line}: the preset {name} builds with the generator {generator}, "
                                 "which tools/check_tools.py does not know")
        for key, value in preset.get("cacheVariables", {}).items():
            if re.fullmatch(r"CMAKE_[A-Z_]*_(COMPILER|LAUNCHER)", key) and isinstance(value, str):
                uses.word(value.split(";")[0], rel, line)


# ---- the tree ----

def tree_files(root):
    """The tree's scripts and build files, by their path; the build trees and hidden folders left out."""
    files = {}
    for path in sorted(root.rglob("*")):
        rel = path.relative_to(root)
        if rel.parts[0].startswith(("build", ".")) or "__pycache__" in rel.parts or not path.is_file():
            continue
        if rel.as_posix() == "tools/check_tools.py":
            continue  # its planted faults are not the tree's
        if path.suffix in (".sh", ".py", ".cmake", ".js", ".mjs", ".cjs") or path.name in (
                "CMakeLists.txt", "CMakePresets.json"):
            files[rel.as_posix()] = path.read_text(encoding="utf-8")
    for name in (TABLE, MINIMAL, DEPS):
        if name not in files and (root / name).is_file():
            files[name] = (root / name).read_text(encoding="utf-8")
    return files


def read_uses(files):
    uses = Uses()
    python, shell = [], []
    # The tree's own modules, which its scripts put on sys.path: no package has them.
    own = {Path(rel).stem for rel in files if rel.endswith(".py")}
    own |= {Path(rel).parent.name for rel in files if rel.endswith("/__init__.py")}
    for rel, text in files.items():
        if rel.endswith(".sh"):
            read_shell(rel, text, 1, uses, python)
        elif rel.endswith((".cmake", "CMakeLists.txt")):
            cmake_file(rel, text, uses)
    for rel, text in files.items():
        if rel.endswith(".py"):
            python.append((rel, text, 1))
        elif rel.endswith("CMakePresets.json"):
            presets(rel, text, uses)
        elif rel.endswith((".js", ".mjs", ".cjs")):
            for number, row in enumerate(text.splitlines(), 1):
                for match in REQUIRE.finditer(row):
                    node_module(uses, match.group(1) or match.group(2), rel, number)
                for match in re.finditer(r"/usr/[^\s'\"`)]+", row):
                    uses.paths_in(match.group(0), rel, number)
    # Code in strings: sh -c in Python, python3 -c in shell, and so on until none is left.
    while python or shell:
        snippets, python = python, []
        python = Python(snippets, uses, own, shell).read()
        strings, shell[:] = list(shell), []
        for rel, text, line in strings:
            read_shell(rel, text, line, uses, python)
    return uses


def read_table(text):
    """The table: section -> name -> (package, optional)."""
    table, section = {}, None
    for number, row in enumerate(text.splitlines(), 1):
        row = row.split("#", 1)[0].strip()
        if not row:
            continue
        if row.startswith("[") and row.endswith("]"):
            section = table.setdefault(row[1:-1], {})
            continue
        fields = row.split()
        if section is None or len(fields) not in (2, 3) or fields[2:] not in ([], ["optional"]):
            raise ValueError(f"{TABLE}:{number}: not NAME PACKAGE [optional] in a section: {row}")
        section[fields[0]] = (fields[1], fields[2:] == ["optional"])
    return table


SECTIONS = {"program": "programs", "module": "python modules", "node": "node modules", "path": "paths"}


def deps_test_set(text):
    """The packages `sh tools/deps.sh test` installs, read off its text."""
    sets = {name: value.split() for name, value in re.findall(r'^([a-z_]+)="([^"]*)"', text, re.M)}
    arm = re.search(r'^\s*test\)\s*packages="([^"]*)"', text, re.M)
    if not arm:
        raise ValueError(f"{DEPS}: no `test) packages=\"...\"` line to read the test set from")
    packages = set()
    for name in re.findall(r"\$\{?([a-z_]+)\}?", arm.group(1)):
        if name not in sets:
            raise ValueError(f"{DEPS}: the test set names ${name}, which it does not set")
        packages.update(sets[name])
    return packages


def table_entry(table, kind, name):
    section = table.get(SECTIONS[kind], {})
    if kind != "path":
        return name, section.get(name)
    # An entry that ends in "/" holds its folder and what is under it; any other, that path alone.
    prefixes = [p for p in section if name in (p, p.rstrip("/")) or p.endswith("/") and name.startswith(p)]
    best = max(prefixes, key=len, default=None)
    return best, section.get(best)


def check(files):
    """The faults of the tree, without looking at this machine, and what it uses."""
    try:
        table = read_table(files[TABLE])
        installed = deps_test_set(files[DEPS])
    except (KeyError, ValueError) as error:
        return [f"cannot check: {error}"], None
    minimal = {row.split("#")[0].strip() for row in files.get(MINIMAL, "").splitlines()} - {""}
    if not minimal:
        return [f"cannot check: {MINIMAL} lists no package"], None
    uses = read_uses(files)
    faults = list(uses.problems)
    verbs = {"program": "runs", "module": "imports", "node": "requires", "path": "uses"}
    for kind, found in uses.found.items():
        for name, places in sorted(found.items()):
            if kind == "program" and name in uses.built:
                continue
            rel, line = places[0]
            where = f"{rel}:{line} {verbs[kind]} `{name}`"
            key, entry = table_entry(table, kind, name)
            if entry is None:
                faults.append(f"{where}, which {TABLE} does not name: add it with its Debian package "
                              f"under [{SECTIONS[kind]}]")
                continue
            package, optional = entry
            if package == "built" or optional or package in installed or package in minimal:
                continue
            more = f" (and {len(places) - 1} more places)" if len(places) > 1 else ""
            faults.append(f"{where}{more}, which comes from the package {package}: tools/deps.sh test does not "
                          "install it and a minimal Debian 12 does not have it")
    return faults, uses


# ---- this machine ----

def dpkg_owners(paths):
    """path -> the packages dpkg says own it."""
    if not paths:
        return {}
    result = subprocess.run(["dpkg-query", "-S", *paths], capture_output=True, text=True)
    owners = {}
    for row in result.stdout.splitlines():
        if row.startswith("diversion by") or ": " not in row:
            continue
        packages, path = row.split(": ", 1)
        owners[path] = {p.strip().split(":")[0] for p in packages.split(",")}
    return owners


def dependencies():
    """package -> what it depends on, virtual packages by their providers."""
    result = subprocess.run(["dpkg-query", "-W", "-f", "${Package}\t${db:Status-Abbrev}\t${Depends}, "
                             "${Pre-Depends}\t${Provides}\n"], capture_output=True, text=True)
    depends, providers = {}, {}
    for row in result.stdout.splitlines():
        package, status, needs, provides = (row.split("\t") + ["", "", ""])[:4]
        if not status.startswith("ii"):
            continue
        names = re.findall(r"([a-z0-9][a-z0-9+.-]+)(?::[a-z0-9]+)?\s*(?:\([^)]*\))?", needs)
        depends[package] = set(names)
        for virtual in re.findall(r"([a-z0-9][a-z0-9+.-]+)(?::[a-z0-9]+)?\s*(?:\([^)]*\))?", provides):
            providers.setdefault(virtual, set()).add(package)
    return depends, providers


def closure(package, depends, providers):
    seen, todo = set(), [package]
    while todo:
        name = todo.pop()
        for real in {name} | providers.get(name, set()):
            if real not in seen:
                seen.add(real)
                todo.extend(depends.get(real, ()))
    return seen


def aliases(path):
    """A path and its other name on a merged /usr, where dpkg may know only one of them."""
    for short in ("/bin/", "/sbin/", "/lib/"):
        if path.startswith(short):
            return [path, "/usr" + path]
        if path.startswith("/usr" + short):
            return [path, path[4:]]
    return [path]


def candidates(kind, name, modules):
    """Where this machine has it, in the order to ask dpkg: as found, then resolved."""
    places = []
    if kind == "program":
        found = shutil.which(name)
        # A program on the PATH that is not Debian's (pyenv's python3) leaves Debian's own to check.
        places = [found] if found else []
        places += [d + "/" + name for d in ("/usr/bin", "/usr/sbin") if d + "/" + name != found]
    elif kind == "path" or kind == "node":
        places = [name if kind == "path" else "/usr/share/nodejs/" + name]
    elif kind == "module":
        places = modules.get(name, [])
    ordered = []
    for place in places:
        if os.path.lexists(place):
            ordered += aliases(place) + aliases(os.path.realpath(place))
    return list(dict.fromkeys(ordered))


def find_modules(names):
    """Where Debian's python3 finds each module, asked of /usr/bin/python3 itself."""
    if not names or not os.path.exists("/usr/bin/python3"):
        return {}
    code = ("import importlib.util, sys\n"
            "for name in sys.argv[1:]:\n"
            "    try:\n"
            "        found = importlib.util.find_spec(name)\n"
            "    except Exception:\n"
            "        found = None\n"
            "    where = found and (found.origin if found.origin not in (None, 'built-in', 'frozen') else\n"
            "        next(iter(found.submodule_search_locations or []), None))\n"
            "    print(name, where or '')\n")
    result = subprocess.run(["/usr/bin/python3", "-c", code, *names], capture_output=True, text=True)
    places = {}
    for row in result.stdout.splitlines():
        name, _, where = row.partition(" ")
        if where:
            places[name] = [where]
    return places


def verify(files, uses):
    """Where this machine has what the table names, dpkg must agree with the table."""
    if not shutil.which("dpkg-query"):
        return []
    table = read_table(files[TABLE])
    entries = []  # kind, name (as the machine is asked), table key, package
    for kind, section in SECTIONS.items():
        for key, (package, _) in table.get(section, {}).items():
            if package == "built":
                continue
            if kind == "path":
                used = [p for p in uses.found["path"] if table_entry(table, "path", p)[0] == key]
                for path in dict.fromkeys([key.rstrip("/")] + used):
                    entries.append((kind, path, key, package))
            else:
                entries.append((kind, key, key, package))
    modules = find_modules([name for kind, name, _, _ in entries if kind == "module"])
    places = {(kind, name): candidates(kind, name, modules) for kind, name, _, _ in entries}
    owners = dpkg_owners(sorted({p for ps in places.values() for p in ps}))
    depends, providers = dependencies()
    faults = []
    for kind, name, key, package in entries:
        owned = next(((p, owners[p]) for p in places[(kind, name)] if p in owners), None)
        if owned is None:
            continue  # not on this machine, or not from a package
        path, by = owned
        if not by & closure(package, depends, providers):
            faults.append(f"{TABLE}: the table says {key} comes from {package}, but dpkg says "
                          f"{', '.join(sorted(by))} ({path})")
    return list(dict.fromkeys(faults))


# ---- planted faults ----

def planted(root):
    """Each planted fault must be refused, and what is right around it not."""
    files = tree_files(root)
    before = set(check(files)[0])
    shell = "tests/app/no_display_test.sh"
    python = "tests/e2e/screen.py"
    cmake = "tests/CMakeLists.txt"
    table_add = ("[programs]", "[programs]\nfrobnicate frobnicate-utils\n")
    plants = [
        # What deps.sh installs: clang-tidy taken out, and the test set lost.
        ("deps.sh without clang-tidy", DEPS, ("clang-tidy", ""), True),
        ("deps.sh without its test set", DEPS, ("test) packages=", "tests) packages="), True),
        # A program the table does not know, in the places a shell script runs one.
        ("a command", shell, "frobnicate --all", True),
        ("after a pipe", shell, "echo x | frobnicate", True),
        ("in $(...)", shell, 'x=$(frobnicate "$1")', True),
        ("in backquotes inside quotes", shell, 'echo "`frobnicate`"', True),
        ("after timeout and env", shell, "timeout 5 env A=1 frobnicate", True),
        ("after exec", shell, "exec frobnicate", True),
        ("in sh -c under flock", shell, "flock /tmp/lock sh -c 'frobnicate && true'", True),
        ("in a trap", shell, "trap 'frobnicate' EXIT", True),
        ("after if !", shell, "if ! frobnicate; then :; fi", True),
        ("in a case", shell, 'case "$1" in a|b) frobnicate ;; esac', True),
        ("by a wrapper function", shell, 'w() { shift; "$@"; }\nw name frobnicate', True),
        ("through $sudo", shell, 's=""\n[ 1 ] || s=frobnicate\n$s ls', True),
        ("looked for by command -v", shell, "command -v frobnicate >/dev/null", True),
        ("as a CMake compiler", shell, "cmake -S . -DCMAKE_CXX_COMPILER=frobnicate-g++", True),
        ("by its path", shell, "/usr/bin/frobnicate", True),
        ("a system file", shell, "cat /usr/share/frobnicate/data", True),
        ("in python3 -c", shell, "python3 -c 'import frobnicate'", True),
        # ... in a Python script.
        ("subprocess.run", python, 'subprocess.run(["frobnicate", "-x"])', True),
        ("a constant", python, 'FROB = shutil.which("frobnicate") or "/usr/bin/frobnicate"', True),
        ("through a helper", python, 'def helper(cmd):\n    return subprocess.Popen(cmd)\n\n\n'
                                     'helper(["frobnicate"])', True),
        ("in sh -c", python, 'subprocess.run(["sh", "-c", "true | frobnicate"])', True),
        ("after --", python, 'subprocess.run(["unshare", "--pid", "--", "frobnicate"])', True),
        ("an import", python, "import frobnicate", True),
        ("a system file", python, 'FILES = "/usr/share/frobnicate/data"', True),
        ("a node module's file", python, 'AXE = "/usr/share/nodejs/axe-core/axe.min.js"', True),
        ("a node module", python, "SCRIPT = \"require('frobnicate')\"", True),
        # ... in the CMake files.
        ("add_test", cmake, "add_test(NAME planted COMMAND frobnicate --x)", True),
        ("through cmake -E env", cmake, "add_test(NAME planted COMMAND ${CMAKE_COMMAND} -E env A=1 frobnicate)",
         True),
        ("find_program", cmake, "find_program(FROB frobnicate REQUIRED)", True),
        ("a compiler", "cmake/windows.cmake", "set(CMAKE_CXX_COMPILER frobnicate-g++)", True),
        # A program the table knows, from a package nothing installs.
        ("from a package nobody installs", shell, ("frobnicate", table_add), True),
        # What the check must let pass.
        ("a builtin and a minimal program", shell, "printf '%s\\n' x | sed s/x/y/ >/dev/null", False),
        ("the script's own function", shell, "f() { :; }\nf frobnicate", False),
        ("a variable and a program of the build", shell, '"$program" --help; build/app/frobnicate', False),
        ("words that are only arguments", shell, "echo frobnicate; grep -q frobnicate /dev/null", False),
        ("a here-document", shell, "cat <<EOF\nfrobnicate\nEOF", False),
        ("in chroot's root", shell, 'chroot "$root" frobnicate', False),
        ("a module of the tree", python, "import session", False),
        ("a program of the build", cmake, "add_test(NAME planted COMMAND $<TARGET_FILE:vedanor>)", False),
    ]
    failed = 0
    for what, path, change, refused in plants:
        copy = dict(files)
        if isinstance(change, tuple) and isinstance(change[1], tuple):  # a line and a table entry
            copy[path] = copy[path] + "\n" + change[0] + "\n"
            copy[TABLE] = copy[TABLE].replace(*change[1], 1)
        elif isinstance(change, tuple):
            copy[path] = re.sub(r"(?<![\w-])" + re.escape(change[0]) + r"(?![\w-])", change[1], copy[path])
        else:
            copy[path] = copy[path] + "\n" + change + "\n"
        after = set(check(copy)[0])
        new = sorted(after - before)
        ok = bool(new) == refused
        shown = new[0] if new else "allowed"
        print(f"{'ok  ' if ok else 'FAIL'} {path}: {what}: {shown}")
        failed += not ok
    # The table checked against dpkg: a wrong package is refused where dpkg knows the program.
    if shutil.which("dpkg-query") and shutil.which("sed"):
        copy = dict(files)
        copy[TABLE] = re.sub(r"(?m)^sed\s+\S+", "sed coreutils", copy[TABLE])
        uses = check(copy)[1]
        wrong = set(verify(copy, uses)) - set(verify(files, uses))
        ok = bool(wrong)
        print(f"{'ok  ' if ok else 'FAIL'} {TABLE}: sed said to come from coreutils: "
              f"{sorted(wrong)[0] if wrong else 'allowed'}")
        failed += not ok
    return failed


def main(argv):
    args = argv[1:]
    if args[:1] == ["--planted"]:
        root = Path(args[1] if len(args) > 1 else Path(__file__).resolve().parent.parent)
        return 1 if planted(root) else 0
    if len(args) > 1 or args[:1] and args[0].startswith("-"):
        print(__doc__, file=sys.stderr)
        return 2
    root = Path(args[0] if args else Path(__file__).resolve().parent.parent)
    files = tree_files(root)
    faults, uses = check(files)
    if uses:
        faults += verify(files, uses)
    for fault in faults:
        print(fault)
    if faults:
        return 1
    programs = len(set(uses.found["program"]) - uses.built)
    modules = len(uses.found["module"]) + len(uses.found["node"])
    files = len(uses.found["path"])
    print(f"summary: {count(programs, 'program')} and {count(modules, 'module')}, each from deps.sh or a minimal "
          f"Debian 12, and {count(files, 'system file')}")
    return 0


def count(n, thing):
    return f"{n} {thing}{'' if n == 1 else 's'}"


if __name__ == "__main__":
    sys.exit(main(sys.argv))
