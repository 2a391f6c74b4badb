#!/usr/bin/python3
# Stores a workbook that an office shows as a user stores it: the office's own "Save As" of
# that document, as .xls with the filter "MS Excel 97", without any step of the program that
# made it.   store_as_user.py OFFICE_PID DOCUMENT_TITLE PATH
import sys

import uno
from com.sun.star.beans import PropertyValue


def prop(name, value):
    p = PropertyValue()
    p.Name = name
    p.Value = value
    return p


pid, title, path = sys.argv[1:4]
with open("/proc/%s/cmdline" % pid, "rb") as f:
    arguments = f.read().decode().split("\0")
accept = next(a for a in arguments if a.startswith("--accept="))
pipe = accept.split("name=")[1].split(";")[0]
local = uno.getComponentContext()
resolver = local.ServiceManager.createInstanceWithContext(
    "com.sun.star.bridge.UnoUrlResolver", local)
context = resolver.resolve("uno:pipe,name=%s;urp;StarOffice.ComponentContext" % pipe)
desktop = context.ServiceManager.createInstanceWithContext("com.sun.star.frame.Desktop", context)
documents = desktop.getComponents().createEnumeration()
while documents.hasMoreElements():
    document = documents.nextElement()
    if document.getTitle() == title:
        break
else:
    sys.exit("no document titled " + title)
dispatcher = context.ServiceManager.createInstanceWithContext(
    "com.sun.star.frame.DispatchHelper", context)
dispatcher.executeDispatch(document.getCurrentController().getFrame(), ".uno:SaveAs", "", 0,
                           (prop("URL", uno.systemPathToFileUrl(path)),
                            prop("FilterName", "MS Excel 97")))
