"""Reads a STEP file with FreeCAD's importer, as a user of FreeCAD opens it, and prints what the
user sees as JSON: each assembly with how many solids it holds, how often each label comes (copies
keep their label: duplicate labels are allowed, as FreeCAD lets a user choose), and the total
volume in mm³."""
import json
import sys

sys.path.append("/usr/lib/freecad-python3/lib")
import FreeCAD  # noqa: E402
import Import  # noqa: E402

# Without this, a headless import of many solids crashes (the link groups need the GUI).
FreeCAD.ParamGet("User parameter:BaseApp/Preferences/Mod/Import").SetBool("UseLinkGroup", False)
FreeCAD.ParamGet("User parameter:BaseApp/Preferences/Document").SetBool("DuplicateLabels", True)
doc = FreeCAD.newDocument("read")
Import.insert(sys.argv[1], doc.Name)
assemblies, labels, volume = [], {}, 0.0
for o in doc.Objects:
    if o.TypeId == "App::Part":
        solids = [c for c in o.Group if c.TypeId == "Part::Feature"]
        assemblies.append({"label": o.Label, "solids": len(solids)})
    elif o.TypeId == "Part::Feature":
        labels[o.Label] = labels.get(o.Label, 0) + 1
        volume += o.Shape.Volume
json.dump({"assemblies": assemblies, "labels": labels, "volume": volume}, sys.stdout)
FreeCAD.closeDocument(doc.Name)  # removes the document's transient folder
