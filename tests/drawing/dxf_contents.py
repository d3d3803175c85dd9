#!/usr/bin/env python3
"""Reads gearmesh DXF files back with ezdxf and prints what each holds, as one JSON array.

usage: dxf_contents.py FILE.dxf...

For every file: "audit", the auditor's errors and fixes; "layers", the layer table's names;
"entities", the count of the model space's entities by "TYPE@LAYER"; "texts", every TEXT's value
decoded as AutoCAD reads a DXF string (caret notation, then \\U+XXXX); "tags", the number of
group code/value pairs before the closing 0/EOF. A file that ezdxf cannot read gives "error" instead.
"""

import json
import sys
from collections import Counter

import ezdxf
from ezdxf.lldxf.encoding import decode_dxf_unicode
from ezdxf.lldxf.tagger import ascii_tags_loader
from ezdxf.tools.text import caret_decode


def contents(path):
    try:
        doc = ezdxf.readfile(path)
    except Exception as e:  # the reader's own message is the finding
        return {"error": f"{type(e).__name__}: {e}"}
    auditor = doc.audit()
    msp = doc.modelspace()
    with open(path, encoding=doc.encoding, errors="strict", newline="") as f:
        tags = sum(1 for _ in ascii_tags_loader(f))
    return {
        "audit": [e.message for e in auditor.errors + auditor.fixes],
        "encoding": doc.encoding,
        "layers": sorted(layer.dxf.name for layer in doc.layers),
        "entities": dict(Counter(f"{e.dxftype()}@{e.dxf.layer}" for e in msp)),
        "texts": [decode_dxf_unicode(caret_decode(e.dxf.text)) for e in msp.query("TEXT")],
        "tags": tags,
    }


def main():
    print(json.dumps([contents(p) for p in sys.argv[1:]], ensure_ascii=True))
    return 0


if __name__ == "__main__":
    sys.exit(main())
