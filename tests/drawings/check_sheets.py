#!/usr/bin/python3
"""Reads every sheet of a plate-drawings folder with real readers: each DXF with ezdxf's
recovering reader and auditor and with LibreCAD's converter (its PDF rendered by pdftoppm), each
PDF with pdfinfo and pdftoppm, each SVG with librsvg's converter. Prints one line
per problem and a summary of what each DXF holds ("<file> <layer>:<type>=<count> ... texts=[...]")
for the calling test to check; exit status 1 when there was a problem."""
import os
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET
from collections import Counter

import ezdxf
from ezdxf import recover

folder = sys.argv[1]
problems = 0


def renders(pdf, tmp):
    """The PDF renders to exactly one page with no complaint."""
    out = os.path.join(tmp, "page")
    run = subprocess.run(["pdftoppm", "-png", "-r", "30", pdf, out], capture_output=True, text=True)
    pngs = [f for f in os.listdir(tmp) if f.endswith(".png")]
    return run.returncode == 0 and len(pngs) == 1 and not run.stderr.strip(), run.stderr.strip()


for name in sorted(os.listdir(folder)):
    path = os.path.join(folder, name)
    if name.endswith(".dxf"):
        doc, auditor = recover.readfile(path)
        if auditor.has_errors:
            problems += 1
            for e in auditor.errors:
                print(f"PROBLEM {name}: {e.message}")
        if doc.dxfversion < "AC1015":
            problems += 1
            print(f"PROBLEM {name}: DXF version {doc.dxfversion} older than R2000")
        counts = Counter(f"{e.dxf.layer}:{e.dxftype()}" for e in doc.modelspace())
        radii = sorted({round(e.dxf.radius, 3) for e in doc.modelspace()
                        if e.dxftype() == "CIRCLE" and e.dxf.layer == "VISIBLE"})
        texts = [e.dxf.text for e in doc.modelspace() if e.dxftype() == "TEXT"]
        with tempfile.TemporaryDirectory() as tmp:
            env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
            pdf = os.path.join(tmp, name[:-4] + ".pdf")
            try:
                subprocess.run(["librecad", "dxf2pdf", "-a", "-t", tmp, path],
                               capture_output=True, text=True, env=env, timeout=60)
                ok, err = renders(pdf, tmp) if os.path.exists(pdf) else (False, "no PDF")
            except subprocess.TimeoutExpired:
                ok, err = False, "no answer in 60 s"
            if not ok:
                problems += 1
                print(f"PROBLEM {name}: LibreCAD's rendering: {err}")
        print(name, " ".join(f"{k}={v}" for k, v in sorted(counts.items())),
              "radii=" + ",".join(str(r) for r in radii), "texts=" + "|".join(texts))
    elif name.endswith(".pdf"):
        info = subprocess.run(["pdfinfo", path], capture_output=True, text=True)
        if info.returncode != 0:
            problems += 1
            print(f"PROBLEM {name}: pdfinfo: {info.stderr.strip()}")
            continue
        size = [l for l in info.stdout.splitlines() if l.startswith("Page size:")]
        with tempfile.TemporaryDirectory() as tmp:
            ok, err = renders(path, tmp)
            if not ok:
                problems += 1
                print(f"PROBLEM {name}: pdftoppm: {err}")
        print(name, size[0] if size else "no page size")
    elif name.endswith(".svg"):
        with tempfile.TemporaryDirectory() as tmp:
            png = os.path.join(tmp, "sheet.png")
            run = subprocess.run(["rsvg-convert", "-z", "0.2", "-o", png, path],
                                 capture_output=True, text=True)
            if run.returncode != 0 or not os.path.exists(png) or run.stderr.strip():
                problems += 1
                print(f"PROBLEM {name}: rsvg-convert: {run.stderr.strip()}")
                continue
        print(name, "svg", ET.parse(path).getroot().get("viewBox"))
sys.exit(1 if problems else 0)
