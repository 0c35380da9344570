#!/usr/bin/env python3
"""Cuts the game's font down to the characters it can draw, for the web page.

    subset_font.py WHOLE_FONT OUT_FONT SOURCE_ROOT [--list OUT_TEXT]

The characters: printable ASCII (every number, name and message the game formats), and
every character of every string literal in the game's sources (src/) and in the page's own
files (web/), where the start screen draws its lines with the same font. Glyphs keep their
outlines, hinting and metrics, so FreeType draws each one exactly as from the whole font.
Fails when a character has no glyph in the whole font (it could never be drawn) or did not
make it into the cut one.
"""
import argparse
import pathlib
import re
import sys

from fontTools import subset
from fontTools.ttLib import TTFont

# A C++ or JavaScript string literal (with an optional u8/u/U/L prefix, ignored here), a
# template literal, or a single-quoted JavaScript string; escapes are decoded below.
LITERAL = re.compile(r'"((?:[^"\\\n]|\\.)*)"|`((?:[^`\\]|\\.)*)`|\'((?:[^\'\\\n]|\\.)*)\'')
ESCAPE = re.compile(r'\\(u\{[0-9a-fA-F]+\}|u[0-9a-fA-F]{4}|U[0-9a-fA-F]{8}|x[0-9a-fA-F]{2}|.)', re.S)
COMMENT = re.compile(r'//[^\n]*|/\*.*?\*/', re.S)


def unescape(text):
    def one(m):
        e = m.group(1)
        if e[0] in 'uU' and len(e) > 1:
            return chr(int(e[1:].strip('{}'), 16))
        if e[0] == 'x':
            return ''  # a byte of an encoded character: the character is written out elsewhere
        return {'n': '\n', 't': '\t', '0': ''}.get(e, e)
    return ESCAPE.sub(one, text)


def drawn_characters(root):
    chars = {chr(c) for c in range(0x20, 0x7f)}
    files = [p for p in (root / 'src').rglob('*') if p.suffix in ('.cpp', '.h')]
    files += [p for p in (root / 'web').glob('*') if p.suffix in ('.html', '.js')]
    for path in sorted(files):
        # Comments go first: an apostrophe in one would open a "literal" running on.
        text = COMMENT.sub('', path.read_text(encoding='utf-8'))
        if path.suffix == '.html':
            text = text + '\n' + re.sub(r'<[^>]*>', '\n', text)  # the page's visible text too
        for m in LITERAL.finditer(text):
            literal = next(g for g in m.groups() if g is not None)
            chars.update(c for c in unescape(literal) if c.isprintable() or c == '\u3000')
    return chars


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('whole')
    parser.add_argument('out')
    parser.add_argument('root')
    parser.add_argument('--list')
    a = parser.parse_args()
    chars = drawn_characters(pathlib.Path(a.root))
    whole = TTFont(a.whole)
    cmap = whole.getBestCmap()
    missing = sorted(c for c in chars if ord(c) not in cmap and ord(c) >= 0x80)
    if missing:
        sys.exit('subset_font: no glyph in %s for %s' % (a.whole, ' '.join('U+%04X' % ord(c) for c in missing)))
    options = subset.Options()
    options.layout_features = ['*']
    options.legacy_kern = True      # SDL_ttf kerns from the old 'kern' table
    options.hinting = True          # hinted glyphs draw as they do from the whole font
    options.notdef_outline = True
    options.name_IDs = ['*']
    options.name_languages = ['*']
    options.glyph_names = False
    options.recalc_bounds = False   # the whole font's bounds and metrics stay as they were
    options.recalc_max_context = False
    subsetter = subset.Subsetter(options)
    subsetter.populate(unicodes=sorted(ord(c) for c in chars))
    subsetter.subset(whole)
    whole.save(a.out)
    kept = TTFont(a.out).getBestCmap()
    lost = sorted(c for c in chars if ord(c) in cmap and ord(c) not in kept)
    if lost:
        sys.exit('subset_font: lost in the subset: ' + ' '.join('U+%04X' % ord(c) for c in lost))
    if a.list:
        pathlib.Path(a.list).write_text(''.join(sorted(chars)) + '\n', encoding='utf-8')
    print('subset_font: %d characters, %d glyphs' % (len(chars), len(TTFont(a.out).getGlyphOrder())))


if __name__ == '__main__':
    main()
