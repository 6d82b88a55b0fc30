#!/usr/bin/env python3
"""A scripted XG855 floppy-disk unit for the link tests.

It answers the host's frames as the unit does: request frames 01 s ~s len(16) 02 kind
..., checksum making the frame sum 0; an acknowledgement 01 s ~s before every reply;
replies len(16) 01 kind ... checksum, length bytes and body summing to 0. It keeps the
program files written to it in memory, by file code, for as long as it runs.

Every frame received is logged as one JSON line, so a test can check what was sent.
Faults are scripted per command ("G,C" for a command, "data" for data frames, "link"
for the link test), optionally only on its n-th occurrence ("3,19@2"):
  refuse    result byte 2
  result=N  result byte N
  badsum    a reply whose checksum is off by one
  badseq    an acknowledgement with another sequence byte
  silent    no acknowledgement and no reply
  oversize  a reply whose length field announces 200 body bytes (all sent)
  swapped   (link) the product's bytes high byte first
  stall=S   the acknowledgement, S seconds, the length (with a data reply's head),
            S seconds, the rest
  drip=S    the reply one byte at a time, S seconds apart; a data reply sends its
            acknowledgement and head at once and drips its data
"""
import argparse
import json
import sys
import time

import serial

TEST_REPLY_LINK = (17, 2)


def checksum(data):
    return (-sum(data)) & 0xFF


def timing(fault):
    """The kind and seconds of a stall or drip fault; (None, 0) for any other."""
    if fault:
        kind, _, value = fault.partition("=")
        if kind in ("stall", "drip"):
            return kind, float(value)
    return None, 0


class Unit:
    def __init__(self, args):
        self.port = serial.Serial(args.port, baudrate=9600, timeout=args.timeout)
        self.log = open(args.log, "w", buffering=1)
        self.status = args.status
        self.silent = args.silent
        self.faults = {}
        for fault in args.fault:
            kind, _, target = fault.partition(":")
            nth = None
            if "@" in target:
                target, n = target.split("@")
                nth = int(n)
            self.faults.setdefault(target, []).append((kind, nth))
        self.counts = {}
        self.files = {}
        self.pending = None
        self.capacity = 0
        self.open = None

    def fault(self, target):
        n = self.counts.get(target, 0) + 1
        self.counts[target] = n
        for kind, nth in self.faults.get(target, []):
            if nth is None or nth == n:
                return kind
        return None

    def read_frame(self):
        head = self.port.read(5)
        if not head:
            return None
        if len(head) < 5:
            self.record({"incomplete": True, "bytes": list(head)})
            return None
        if head[0] != 0x01:
            self.record({"bad_start": True, "bytes": list(head)})
            return None
        length = head[3] | (head[4] << 8)
        rest = self.port.read(length)
        frame = head + rest
        if len(rest) < length:
            self.record({"incomplete": True, "bytes": list(frame)})
            return None
        return frame

    def record(self, entry):
        self.log.write(json.dumps(entry) + "\n")

    def send(self, data):
        self.port.write(bytes(data))
        self.port.flush()

    def send_reply(self, ack, head, rest, fault, data_reply=False):
        """Sends a reply in its three parts: acknowledgement, head (the length bytes,
        with a data reply's head) and the rest, timed as the fault says."""
        kind, seconds = timing(fault)
        # A data reply drips its data only; any other reply every byte.
        first_drip = len(ack) + len(head) if data_reply else 0
        if kind == "stall":
            self.send(ack)
            time.sleep(seconds)
            self.send(head)
            time.sleep(seconds)
            self.send(rest)
        elif kind == "drip":
            whole = ack + head + rest
            if first_drip:
                self.send(whole[:first_drip])
            for byte in whole[first_drip:]:
                time.sleep(seconds)
                self.send([byte])
        else:
            self.send(ack + head + rest)

    def reply(self, seq, body_kind, data, fault):
        if fault == "silent":
            return
        ack_seq = (seq + 1) & 0xFF if fault == "badseq" else seq
        body = [0x01, body_kind] + list(data)
        if fault == "oversize":
            body += [0] * (199 - len(body))
        length = [(len(body) + 1) & 0xFF, (len(body) + 1) >> 8]
        cs = checksum(length + body)
        if fault == "badsum":
            cs = (cs + 1) & 0xFF
        self.send_reply([0x01, ack_seq, 255 - ack_seq], length, body + [cs], fault)

    def result(self, seq, ok, fault):
        value = 1 if ok else 2
        if fault == "refuse":
            value = 2
        elif fault and fault.startswith("result="):
            value = int(fault.split("=")[1])
        self.reply(seq, 2, [value], fault)

    def serve(self):
        while True:
            frame = self.read_frame()
            if frame is None:
                continue
            seq, comp = frame[1], frame[2]
            kind = frame[6]
            entry = {"seq": seq, "comp_ok": (seq + comp) == 255, "sum_ok": sum(frame) & 0xFF == 0,
                     "from_host": frame[5] == 2, "kind": kind, "length": len(frame), "bytes": list(frame)}
            if kind == 1:
                group, code = frame[7], frame[8]
                payload = list(frame[9:-1])
                entry.update({"group": group, "code": code, "payload": payload})
            else:
                payload = list(frame[8:-1])
                entry.update({"sub": frame[7], "payload": payload})
            self.record(entry)
            if self.silent:
                continue
            if kind == 8:
                self.link_test(seq, payload)
            elif kind == 3:
                self.data(seq, payload)
            elif kind == 1:
                self.command(seq, group, code, payload)

    def link_test(self, seq, payload):
        fault = self.fault("link")
        product = payload[1] * payload[2]
        lo, hi = product & 0xFF, product >> 8
        data = [TEST_REPLY_LINK[0], TEST_REPLY_LINK[1]] + ([hi, lo] if fault == "swapped" else [lo, hi])
        self.reply(seq, 8, data, fault)

    def data(self, seq, payload):
        fault = self.fault("data")
        offset = payload[1] | (payload[2] << 8)
        count = payload[3] | (payload[4] << 8)
        data = payload[5:5 + count]
        ok = self.pending is not None and offset + count <= len(self.pending)
        if ok:
            self.pending[offset:offset + count] = bytes(data)
        self.result(seq, ok, fault)

    def command(self, seq, group, code, payload):
        target = "%d,%d" % (group, code)
        fault = self.fault(target)
        if (group, code) == (1, 17):
            return  # transfer mode: no reply
        if (group, code) == (3, 18):
            if fault == "silent":
                return
            self.reply(seq, 2, [16, 2, self.status], fault)
            return
        if (group, code) == (2, 20):
            self.read_block(seq, payload, fault)
            return
        ok = True
        if (group, code) == (2, 19):
            self.pending = bytearray(payload[1] | (payload[2] << 8))
        elif (group, code) == (4, 18):
            self.capacity = payload[3] | (payload[4] << 8)
        elif (group, code) == (3, 20):
            ok = payload[1] in self.files
            self.open = payload[1]
        elif (group, code) == (3, 21):
            ok = self.pending is not None
            if ok:
                self.files[payload[1]] = bytes(self.pending)
                self.pending = None
        elif (group, code) == (3, 22):
            ok = payload[1] in self.files
            self.files.pop(payload[1], None)
        self.result(seq, ok, fault)

    def read_block(self, seq, payload, fault):
        if fault == "silent":
            return
        offset = payload[1] | (payload[2] << 8)
        count = payload[3] | (payload[4] << 8)
        stored = self.files.get(self.open, b"")
        data = list(stored[offset:offset + count])
        data += [0] * (count - len(data))
        ack_seq = (seq + 1) & 0xFF if fault == "badseq" else seq
        head = [0x01, 0x03, 0x01, 0x00, 0x00, 0x00, count & 0xFF, count >> 8]
        length = [(len(head) + len(data) + 1) & 0xFF, (len(head) + len(data) + 1) >> 8]
        cs = checksum(length + head + data)
        if fault == "badsum":
            cs = (cs + 1) & 0xFF
        self.send_reply([0x01, ack_seq, 255 - ack_seq], length + head, data + [cs], fault, data_reply=True)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--port", required=True)
    parser.add_argument("--log", required=True)
    parser.add_argument("--status", type=int, default=0x03, help="disk status byte")
    parser.add_argument("--silent", action="store_true", help="never answer")
    parser.add_argument("--fault", action="append", default=[])
    parser.add_argument("--timeout", type=float, default=0.5, help="seconds to wait for a frame's bytes")
    args = parser.parse_args()
    unit = Unit(args)
    # The test waits for this line before it talks to the unit.
    print("ready", flush=True)
    try:
        unit.serve()
    except (KeyboardInterrupt, serial.SerialException):
        return 0


if __name__ == "__main__":
    sys.exit(main())
