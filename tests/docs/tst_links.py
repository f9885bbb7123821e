#!/usr/bin/env python3
"""Every Markdown link of the project's documents leads somewhere.

    tst_links.py ROOT          checks README.md and docs/*.md under ROOT
    tst_links.py --self-test   checks the checker itself on documents of its own

A link is [text](target) or ![alt](target) outside code spans and fenced
blocks. A target with a scheme (https:, mailto:) is left alone; any other is a
file relative to the document (it must exist, within ROOT), optionally with a
#fragment, which must be an anchor of that Markdown file: a heading as GitHub
turns it into an id, or an explicit <a id="..."> / <a name="...">.
"""

import os
import re
import sys
import tempfile
import unicodedata

LINK = re.compile(r"!?\[(?:[^\[\]]|\[[^\[\]]*\])*\]\(\s*<?([^)\s>]*)>?(?:\s+\"[^\"]*\")?\s*\)")
HEADING = re.compile(r"^ {0,3}(#{1,6})\s+(.*?)\s*#*\s*$")
FENCE = re.compile(r"^ {0,3}(`{3,}|~{3,})")
HTML_ANCHOR = re.compile(r"<a\s+(?:[^>]*\s)?(?:id|name)\s*=\s*\"([^\"]+)\"", re.I)


def outside_fences(lines):
    """(number, line) for each line outside fenced code blocks."""
    fence = None
    for number, line in enumerate(lines, 1):
        match = FENCE.match(line)
        if fence:
            if match and match.group(1)[0] == fence[0] and len(match.group(1)) >= len(fence):
                fence = None
            continue
        if match:
            fence = match.group(1)
            continue
        yield number, line


def without_code(lines):
    """The lines outside fenced blocks and indented code, code spans blanked."""
    previous_blank = True
    in_indented = False
    for number, line in outside_fences(lines):
        blank = not line.strip()
        indented = line.startswith("    ") or line.startswith("\t")
        if indented and (previous_blank or in_indented) and not blank:
            in_indented = True
            continue
        if not blank:
            in_indented = False
        previous_blank = blank
        yield number, re.sub(r"(`+)(.+?)\1", lambda m: " " * len(m.group(0)), line)


def heading_text(raw):
    """A heading's text as GitHub reads it: links by their text, no markup."""
    text = re.sub(r"!?\[([^\]]*)\]\([^)]*\)", r"\1", raw)
    text = re.sub(r"<[^>]+>", "", text)
    return text.replace("`", "").replace("*", "")


def slug(text):
    """GitHub's id of a heading: lower case, punctuation dropped (but - and _),
    each space a hyphen."""
    kept = []
    for char in text.lower():
        category = unicodedata.category(char)
        if char in "-_" or category[0] in "LNM":
            kept.append(char)
        elif char == " ":
            kept.append("-")
    return "".join(kept)


def anchors(path):
    ids = set()
    counts = {}
    with open(path, encoding="utf-8") as file:
        lines = file.read().split("\n")
    for _, line in outside_fences(lines):
        ids.update(HTML_ANCHOR.findall(line))
        heading = HEADING.match(line)
        if not heading:
            continue
        base = slug(heading_text(heading.group(2)))
        seen = counts.get(base, 0)
        counts[base] = seen + 1
        ids.add(base if seen == 0 else "%s-%d" % (base, seen))
    return ids


def broken_links(root, documents):
    """(document, line, target, why) for each link that does not resolve."""
    root = os.path.realpath(root)
    found = []
    cache = {}
    for document in documents:
        with open(document, encoding="utf-8") as file:
            lines = file.read().split("\n")
        for number, line in without_code(lines):
            for target in LINK.findall(line):
                if re.match(r"^[A-Za-z][A-Za-z0-9+.-]*:", target):
                    continue
                if not target:
                    found.append((document, number, target, "empty target"))
                    continue
                path, _, fragment = target.partition("#")
                resolved = os.path.realpath(os.path.join(os.path.dirname(document), path)) if path else os.path.realpath(document)
                if resolved != root and not resolved.startswith(root + os.sep):
                    found.append((document, number, target, "outside the project"))
                    continue
                if not os.path.exists(resolved):
                    found.append((document, number, target, "no such file"))
                    continue
                if not fragment:
                    continue
                if not resolved.endswith(".md") or os.path.isdir(resolved):
                    found.append((document, number, target, "an anchor in a file that is no Markdown document"))
                    continue
                if resolved not in cache:
                    cache[resolved] = anchors(resolved)
                if fragment not in cache[resolved]:
                    found.append((document, number, target, "no heading or anchor #" + fragment))
    return found


def documents_of(root):
    documents = [os.path.join(root, "README.md")]
    docs = os.path.join(root, "docs")
    if os.path.isdir(docs):
        documents += sorted(os.path.join(docs, name) for name in os.listdir(docs) if name.endswith(".md"))
    return [document for document in documents if os.path.isfile(document)]


def self_test():
    """The checker against documents whose right answers are written out here."""
    failures = []
    # Headings and the ids GitHub gives them (written out by hand).
    for heading, expected in [
        ("Set-up on Debian 12", "set-up-on-debian-12"),
        ("Translations of an earlier Source", "translations-of-an-earlier-source"),
        ("The `vek-language-check` command", "the-vek-language-check-command"),
        ("Keys & shortcuts: F8, Ctrl+J!", "keys--shortcuts-f8-ctrlj"),
        ("[Links](x.md) and *emphasis*", "links-and-emphasis"),
        ("Über die Übersetzung", "über-die-übersetzung"),
        ("snake_case stays", "snake_case-stays"),
    ]:
        got = slug(heading_text(heading))
        if got != expected:
            failures.append("slug of %r: %r, expected %r" % (heading, got, expected))
    with tempfile.TemporaryDirectory() as root:
        os.mkdir(os.path.join(root, "docs"))
        with open(os.path.join(root, "docs", "a.md"), "w", encoding="utf-8") as file:
            file.write("# A\n\n## Twice\n\n## Twice\n\n<a id=\"own\"></a>\n\n```\n## Not a heading\n[x](nowhere.md)\n```\n")
        with open(os.path.join(root, "picture.png"), "wb") as file:
            file.write(b"\x89PNG")
        with open(os.path.join(root, "README.md"), "w", encoding="utf-8") as file:
            file.write("# Top\n\n"
                       "[good](docs/a.md#twice) [second](docs/a.md#twice-1) [own](docs/a.md#own)\n"
                       "![picture](picture.png) [web](https://example.org/x) [self](#top)\n"
                       "`[in code](missing.md)`\n\n"
                       "    [indented code](missing.md)\n\n"
                       "[bad file](docs/b.md) [bad anchor](docs/a.md#thrice)\n"
                       "[fenced only](docs/a.md#not-a-heading) [escape](../outside.md)\n")
        got = sorted((os.path.basename(d), n, t) for d, n, t, _ in broken_links(root, documents_of(root)))
        expected = [("README.md", 9, "docs/a.md#thrice"), ("README.md", 9, "docs/b.md"),
                    ("README.md", 10, "../outside.md"), ("README.md", 10, "docs/a.md#not-a-heading")]
        if got != expected:
            failures.append("broken links found: %r, expected %r" % (got, expected))
    for failure in failures:
        print("FAIL:", failure)
    return 1 if failures else 0


def main(arguments):
    if arguments == ["--self-test"]:
        return self_test()
    if len(arguments) != 1:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    if self_test():
        return 1
    root = arguments[0]
    documents = documents_of(root)
    if not documents:
        print("FAIL: no README.md under " + root)
        return 1
    broken = broken_links(root, documents)
    for document, number, target, why in broken:
        print("FAIL: %s:%d: (%s): %s" % (os.path.relpath(document, root), number, target, why))
    print("%d documents read, %d broken links" % (len(documents), len(broken)))
    return 1 if broken else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
