#!/usr/bin/env python3
"""The page's style sheet and HTML with the bytes that change nothing left out, for the
page's build (its JS goes through Closure Compiler instead).

  css   comments out; each run of white space one space, and none beside { } ; , nor
        after a declaration's colon; no semicolon before a closing brace. Strings are
        kept as they are.
  html  comments out; each run of white space that holds a line break, between tags
        and text, one line feed. Inside <pre>, <textarea>, <script> and <style>, and
        inside a tag (its attributes), nothing changes.

usage: minify_page.py css|html IN OUT
"""
import re
import sys


def minify_css(text):
    # Strings and comments first, in one pass: a quote inside a comment opens no string,
    # and a comment mark inside a string is text. Strings wait aside as \0N\0.
    strings, parts = [], []
    for m in re.finditer(r"""/\*.*?(?:\*/|$)|"(?:\\.|[^"\\])*"|'(?:\\.|[^'\\])*'|[^/"']+|.""", text, re.S):
        piece = m.group(0)
        if piece.startswith("/*"):
            parts.append(" ")  # a comment still parts what stands either side of it
        elif piece[0] in "\"'":
            parts.append("\0%d\0" % len(strings))
            strings.append(piece)
        else:
            parts.append(piece)
    css = re.sub(r"\s+", " ", "".join(parts))
    css = re.sub(r" ?([{};,]) ?", r"\1", css).replace(";}", "}")
    # "name: value" where a declaration stands: after { or ; and up to the ; or } that
    # ends it, with no { between (which would make it a selector such as "a :hover").
    css = re.sub(r"(^|[{;])(-{0,2}[A-Za-z][\w-]*) ?: ?(?=[^{};]*[;}])", r"\1\2:", css)
    return re.sub(r"\0(\d+)\0", lambda m: strings[int(m.group(1))], css).strip()


RAW = re.compile(r"<(pre|textarea|script|style)\b.*?</\1\s*>", re.S | re.I)
TAG_OR_TEXT = re.compile(r"""<!--.*?-->|<(?:[^>"']|"[^"]*"|'[^']*')*>|[^<]+""", re.S)


def minify_html(text):
    out = []
    pos = 0
    for raw in RAW.finditer(text):
        out.append(squeeze_html(text[pos:raw.start()]))
        out.append(raw.group(0))
        pos = raw.end()
    out.append(squeeze_html(text[pos:]))
    return "".join(out).strip() + "\n"


def squeeze_html(part):
    out = []
    for m in TAG_OR_TEXT.finditer(part):
        piece = m.group(0)
        if piece.startswith("<!--"):
            continue
        if piece.startswith("<"):
            out.append(piece)
        else:
            out.append(re.sub(r"\s*\n\s*", "\n", piece))
    return "".join(out)


def main():
    if len(sys.argv) != 4 or sys.argv[1] not in ("css", "html"):
        sys.exit(__doc__.strip().splitlines()[-1])
    kind, source, target = sys.argv[1:]
    with open(source, encoding="utf-8") as f:
        text = f.read()
    text = minify_css(text) + "\n" if kind == "css" else minify_html(text)
    with open(target, "w", encoding="utf-8") as f:
        f.write(text)


if __name__ == "__main__":
    main()
