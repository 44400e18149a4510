"""The update-server stand-in (tools/update-server) on a port of its own, with the log of
the requests it answered."""
import os
import subprocess
import time

from .editor import log_lines
from .failure import fail


class Server:
    def __init__(self, binary, work):
        self.port_file = os.path.join(work, "update-server.port")
        self.log = os.path.join(work, "update-server.log")
        self.process = subprocess.Popen([binary, "--port-file", self.port_file, "--log", self.log],
                                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        deadline = time.time() + 10
        while time.time() < deadline and not (os.path.exists(self.port_file) and os.path.getsize(self.port_file)):
            time.sleep(0.05)
        if not os.path.exists(self.port_file):
            fail("the update-server stand-in did not start")
        with open(self.port_file) as f:
            self.url = "http://127.0.0.1:%s/" % f.read().strip()

    def requests(self):
        return log_lines(self.log)

    def stop(self):
        self.process.terminate()
        self.process.wait()
