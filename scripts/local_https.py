"""What the services of scripts/ share: a certificate of their own for 127.0.0.1, made on the
first run in a state folder, and an HTTPS server on it."""
import http.server
import os
import ssl
import subprocess


def run(*command):
    subprocess.run(command, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def certificate(state):
    """The state folder's certificate and key, made when missing: (certificate, key)."""
    os.makedirs(state, mode=0o700, exist_ok=True)
    cert = os.path.join(state, "server.crt")
    key = os.path.join(state, "server.key")
    if not os.path.exists(cert):
        run("openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:P-256",
            "-nodes", "-keyout", key, "-out", cert, "-days", "365",
            "-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1",
            "-addext", "basicConstraints=critical,CA:TRUE")
    return cert, key


def serve(handler, port, state):
    """An HTTPS server on 127.0.0.1 (port 0: any free one) with the state's certificate:
    (server, port, certificate file)."""
    cert, key = certificate(state)
    server = http.server.HTTPServer(("127.0.0.1", port), handler)
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(cert, key)
    server.socket = context.wrap_socket(server.socket, server_side=True)
    return server, server.server_address[1], cert


def run_forever(server):
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
