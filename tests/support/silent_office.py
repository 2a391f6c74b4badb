#!/usr/bin/python3
# Stands in for an office that starts and never answers: it takes the office's arguments,
# listens on the named pipe that --accept names, takes every connection and says nothing.
import os
import socket
import sys
import time

name = next(a for a in sys.argv if a.startswith("--accept=")).split("name=")[1].split(";")[0]
path = "/tmp/OSL_PIPE_%d_%s" % (os.getuid(), name)
if os.path.exists(path):
    os.remove(path)
server = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
server.bind(path)
server.listen(8)
server.settimeout(1)
held = []
end = time.time() + 300
try:
    while time.time() < end:
        try:
            held.append(server.accept()[0])
        except socket.timeout:
            pass
finally:
    os.remove(path)
