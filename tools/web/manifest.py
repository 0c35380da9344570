#!/usr/bin/env python3
"""The web page's build manifest, and its sizes.

    manifest.py PAGE_DIR FIRST_TUNE [NEXT_TUNE ...]   writes PAGE_DIR/build-manifest.js
    manifest.py --sizes PAGE_DIR                      prints each file's size, gzip -9, brotli

The manifest lists every file of the page folder (whatever put it there) with its size and
the start of its SHA-256, and the build's hash over that list. The page asks for each file
as NAME?v=HASH, so an address always means the same bytes; the service worker keeps the
files under the build's hash. The tunes (.mp3) are listed apart, in the order the page
fetches them after the first frame: the ones named first, then the rest by name.
"""
import gzip
import hashlib
import json
import pathlib
import shutil
import subprocess
import sys

MANIFEST = 'build-manifest.js'


def page_files(page):
    return sorted(p.relative_to(page).as_posix() for p in page.rglob('*')
                  if p.is_file() and p.name != MANIFEST)


def write_manifest(page, first_tunes):
    files = {}
    for name in page_files(page):
        data = (page / name).read_bytes()
        files[name] = {'size': len(data), 'hash': hashlib.sha256(data).hexdigest()[:16]}
    build = hashlib.sha256(json.dumps(files, sort_keys=True).encode()).hexdigest()[:16]
    tunes = [t for t in first_tunes if t in files]
    tunes += [n for n in files if n.endswith('.mp3') and n not in tunes]
    manifest = {'build': build, 'files': files, 'tunes': tunes}
    text = ('// The page\'s files as built (scripts/build-web writes this file; see '
            'tools/web/manifest.py).\nself.brellimar2Build = '
            + json.dumps(manifest, ensure_ascii=False, indent=1) + ';\n')
    (page / MANIFEST).write_text(text, encoding='utf-8')
    print('manifest: build %s, %d files' % (build, len(files)))


def sizes(page):
    brotli = shutil.which('brotli')
    rows = []
    for name in page_files(page) + [MANIFEST]:
        data = (page / name).read_bytes()
        gz = len(gzip.compress(data, 9))
        br = len(subprocess.run([brotli, '-c', '-q', '11', '-'], input=data, capture_output=True,
                                check=True).stdout) if brotli else 0
        rows.append((name, len(data), gz, br))
    width = max(len(r[0]) for r in rows)
    for r in rows:
        print('  %-*s %10d bytes %10d gzip %10d brotli' % (width, r[0], r[1], r[2], r[3]))
    for label, chosen in (('everything but the tunes', [r for r in rows if not r[0].endswith('.mp3')]),
                          ('the tunes', [r for r in rows if r[0].endswith('.mp3')]),
                          ('the whole page', rows)):
        print('  %-*s %10d bytes %10d gzip %10d brotli' % (width, label, *(sum(r[i] for r in chosen) for i in (1, 2, 3))))


if __name__ == '__main__':
    if len(sys.argv) >= 3 and sys.argv[1] == '--sizes':
        sizes(pathlib.Path(sys.argv[2]))
    elif len(sys.argv) >= 2:
        write_manifest(pathlib.Path(sys.argv[1]), sys.argv[2:])
    else:
        sys.exit(__doc__)
