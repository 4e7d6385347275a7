"""Reads STEP files with FreeCAD's importer, as a user of FreeCAD opens them, and prints what the
user sees of each as one line of JSON: each assembly with how many solids it holds, how often each
label comes (copies keep their label: duplicate labels are allowed, as FreeCAD lets a user
choose), how many distinct shapes carry each label (copies of one part share their geometry), and
the total volume in mm³. One run reads all the files given, so FreeCAD starts once."""
import json
import sys

sys.path.append("/usr/lib/freecad-python3/lib")
import FreeCAD  # noqa: E402
import Import  # noqa: E402

# Without this, a headless import of many solids crashes (the link groups need the GUI).
FreeCAD.ParamGet("User parameter:BaseApp/Preferences/Mod/Import").SetBool("UseLinkGroup", False)
FreeCAD.ParamGet("User parameter:BaseApp/Preferences/Document").SetBool("DuplicateLabels", True)
for path in sys.argv[1:]:
    doc = FreeCAD.newDocument("read")
    Import.insert(path, doc.Name)
    assemblies, labels, shapes, volume = [], {}, {}, 0.0
    for o in doc.Objects:
        if o.TypeId == "App::Part":
            solids = [c for c in o.Group if c.TypeId == "Part::Feature"]
            assemblies.append({"label": o.Label, "solids": len(solids)})
        elif o.TypeId == "Part::Feature":
            labels[o.Label] = labels.get(o.Label, 0) + 1
            kept = shapes.setdefault(o.Label, [])
            if not any(s.isPartner(o.Shape) for s in kept):
                kept.append(o.Shape)
            volume += o.Shape.Volume
    parts = {label: len(kept) for label, kept in shapes.items()}
    print(json.dumps({"assemblies": assemblies, "labels": labels, "parts": parts,
                      "volume": volume}))
    FreeCAD.closeDocument(doc.Name)  # removes the document's transient folder
