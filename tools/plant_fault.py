#!/usr/bin/env python3
"""Plants one fault in a C++ source, found by its place rather than by its exact text.

  plant_fault.py FILE [--in NAME] OLD NEW [OLD NEW ...]

OLD is matched token by token, so spacing and line breaks may change around it.
With --in, OLD is looked for only inside the body of the definition NAME (a
function, or a table with its initialiser), so the same text elsewhere in the
file, a renamed neighbour or a moved definition leaves the fault applying.
Inside --in, OLD "{" is the opening of the body, and "$1", "$2"... in OLD and
NEW are the names of the function's parameters, whatever they are called now.
Each OLD must occur exactly once in its place. Exits 1 with the reason when a
fault has no place any more; the file is then left as it was.
"""
import re
import sys

TOKEN = re.compile(r'"(?:\\.|[^"\\])*"(?:_\w+)?|\'(?:\\.|[^\'\\])*\'|\w+|\S')


def pattern(text):
    tokens = TOKEN.findall(text)
    if not tokens:
        raise ValueError("an empty text to look for")
    out = re.escape(tokens[0])
    for before, after in zip(tokens, tokens[1:]):
        words = before[-1].isalnum() or before[-1] == "_"
        words = words and (after[0].isalnum() or after[0] == "_")
        out += (r"\s+" if words else r"\s*") + re.escape(after)
    return re.compile(out)


def blank_comments_and_strings(source):
    """The source with comments and literals blanked, offsets kept, to find braces and names."""
    def blank(m):
        s = m.group(0)
        if s.startswith(("//", "/*")):
            return re.sub(r"[^\n]", " ", s)
        return s[0] + re.sub(r"[^\n]", " ", s[1:-1]) + s[-1]
    return re.sub(r'//[^\n]*|/\*.*?\*/|"(?:\\.|[^"\\\n])*"|\'(?:\\.|[^\'\\\n])*\'', blank, source, flags=re.S)


def matching(code, open_at, opening, closing):
    depth = 0
    for i in range(open_at, len(code)):
        if code[i] == opening:
            depth += 1
        elif code[i] == closing:
            depth -= 1
            if depth == 0:
                return i
    raise ValueError("unbalanced " + opening + closing)


def definitions(code, name):
    """(body start, body end, parameter list) of each definition of name outside any function or class."""
    found = []
    name_re = re.compile(r"(?<![\w:])(?:\w+\s*::\s*)*" + re.escape(name) + r"\b")
    for m in name_re.finditer(code):
        # Only at namespace level: count the braces open before the name, namespaces aside.
        depth = 0
        for b in re.finditer(r"\bnamespace\b[^{;]*\{|\{|\}", code[:m.start()]):
            if b.group(0) == "}":
                depth -= 1 if depth > 0 else 0
            elif not b.group(0).startswith("namespace"):
                depth += 1
        if depth:
            continue
        i = m.end()
        params = None
        while i < len(code) and code[i].isspace():
            i += 1
        if i < len(code) and code[i] == "(":
            close = matching(code, i, "(", ")")
            params = code[i + 1:close]
            i = close + 1
        # A definition reaches its body before any ';'.
        semicolon = code.find(";", i)
        brace = code.find("{", i)
        if brace < 0 or (0 <= semicolon < brace):
            continue
        found.append((brace, matching(code, brace, "{", "}"), params))
    return found


def parameter_names(params):
    names = []
    depth = 0
    current = ""
    for c in params or "":
        depth += 1 if c in "(<[" else -1 if c in ")>]" else 0
        if c == "," and depth == 0:
            names.append(current)
            current = ""
        else:
            current += c
    if current.strip():
        names.append(current)
    result = []
    for p in names:
        p = p.split("=")[0]
        words = re.findall(r"\w+", p)
        result.append(words[-1] if words else "")
    return result


def plant(source, scope, pairs):
    code = blank_comments_and_strings(source)
    start, end, params = 0, len(source), None
    if scope:
        found = definitions(code, scope)
        if not found:
            raise LookupError(f"no definition of {scope}")
        if len(found) > 1:
            raise LookupError(f"{scope} is defined {len(found)} times")
        start, end, params = found[0]
        end += 1
    names = parameter_names(params)
    for old, new in pairs:
        for k, n in enumerate(names, 1):
            old, new = old.replace(f"${k}", n), new.replace(f"${k}", n)
        if scope and old == "{":
            where = [(start, start + 1)]
        else:
            where = [(m.start(), m.end()) for m in pattern(old).finditer(source, start, end)]
        place = f" in {scope}" if scope else ""
        if not where:
            raise LookupError(f"{old!r} not found{place}")
        if len(where) > 1:
            raise LookupError(f"{old!r} found {len(where)} times{place}")
        a, b = where[0]
        source = source[:a] + new + source[b:]
        code = blank_comments_and_strings(source)
        if scope:
            start = definitions(code, scope)[0][0]
            end = definitions(code, scope)[0][1] + 1
    return source


def main(argv):
    args = argv[1:]
    if not args:
        print(__doc__, file=sys.stderr)
        return 2
    path, args = args[0], args[1:]
    scope = None
    if args[:1] == ["--in"]:
        scope, args = args[1], args[2:]
    if not args or len(args) % 2:
        print("plant_fault.py: OLD and NEW come in pairs", file=sys.stderr)
        return 2
    with open(path, encoding="utf-8") as f:
        source = f.read()
    try:
        planted = plant(source, scope, list(zip(args[0::2], args[1::2])))
    except (LookupError, ValueError) as e:
        print(e)
        return 1
    with open(path, "w", encoding="utf-8") as f:
        f.write(planted)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
