#!/usr/bin/env python3
"""A real FTP server for the tests: pyftpdlib on 127.0.0.1, one account.

ftp_test_server.py ROOT PORTFILE USER PASSWORD [PORT [BYTES_PER_SECOND]]
Writes the port it listens on to PORTFILE once it accepts connections; a
rate slows every transfer down to it (a slow line, for cutting one off).
"""
import logging
import os
import sys

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler, ThrottledDTPHandler
from pyftpdlib.servers import FTPServer


def main():
    root, portfile, user, password = sys.argv[1:5]
    port = int(sys.argv[5]) if len(sys.argv) > 5 else 0
    rate = int(sys.argv[6]) if len(sys.argv) > 6 else 0
    authorizer = DummyAuthorizer()
    authorizer.add_user(user, password, root, perm="elradfmwMT")
    handler = FTPHandler
    handler.authorizer = authorizer
    handler.banner = "test server ready"
    handler.permit_foreign_addresses = True
    if rate:
        dtp = ThrottledDTPHandler
        dtp.read_limit = rate
        dtp.write_limit = rate
        handler.dtp_handler = dtp
    server = FTPServer(("127.0.0.1", port), handler)
    tmp = portfile + ".tmp"
    with open(tmp, "w") as f:
        f.write(str(server.socket.getsockname()[1]))
    os.rename(tmp, portfile)
    logging.basicConfig(level=logging.ERROR)
    server.serve_forever(handle_exit=True)


if __name__ == "__main__":
    main()
