#!/usr/bin/env python3
"""Reads a composed contact message back with the standard e-mail package and compares it
with what was put in. Usage: mime_check.py <message.eml> <expected.json>
Prints one line per fault; exits 0 when there is none."""

import base64
import email
import email.policy
import json
import sys


def main():
    raw = open(sys.argv[1], "rb").read()
    expected = json.load(open(sys.argv[2], encoding="utf-8"))
    faults = []

    lines = raw.split(b"\n")
    if lines[-1] != b"":
        faults.append("message does not end with a line end")
    for number, line in enumerate(lines[:-1], 1):
        if not line.endswith(b"\r"):
            faults.append("line %d does not end in CR LF" % number)
        if len(line.rstrip(b"\r")) > 998:
            faults.append("line %d is longer than 998" % number)

    # Subject lines, folded: the first after the header name, then those starting with a blank.
    text = [line.rstrip(b"\r") for line in lines[:-1]]
    for index, line in enumerate(text):
        if line.startswith(b"Subject: "):
            folded = [line]
            for follow in text[index + 1:]:
                if not follow.startswith(b" "):
                    break
                folded.append(follow)
            for part in folded:
                if len(part) > 76:
                    faults.append("subject line longer than 76: %r" % part)
            break

    # Base64 blocks: every line 72 long but the last of each block.
    in_block = False
    block = []
    for line in text:
        if line == b"" and not in_block:
            in_block = True
            block = []
            continue
        if in_block:
            if line.startswith(b"--"):
                for body_line in block[:-1]:
                    if len(body_line) != 72:
                        faults.append("base64 line of %d characters" % len(body_line))
                if block and len(block[-1]) > 72:
                    faults.append("last base64 line of %d characters" % len(block[-1]))
                in_block = False
            else:
                block.append(line)

    message = email.message_from_bytes(raw, policy=email.policy.default)
    for name in ("From", "To", "Subject", "Date", "MIME-Version", "Content-Type"):
        header = message[name]
        if header is None:
            faults.append("no %s header" % name)
        elif header.defects:
            faults.append("%s header defects: %r" % (name, header.defects))
    if message.defects:
        faults.append("message defects: %r" % message.defects)
    if str(message["From"]) != expected["from"]:
        faults.append("From %r" % str(message["From"]))
    if str(message["To"]) != expected["to"]:
        faults.append("To %r" % str(message["To"]))
    if str(message["Subject"]) != expected["subject"]:
        faults.append("Subject %r" % str(message["Subject"]))
    if message.get_content_type() != "multipart/mixed":
        faults.append("content type %s" % message.get_content_type())

    parts = list(message.iter_parts())
    if not parts:
        faults.append("no parts")
        parts = [None]
    text_part = parts[0]
    if text_part is not None:
        if text_part.defects:
            faults.append("text part defects: %r" % text_part.defects)
        if text_part.get_content_type() != "text/plain":
            faults.append("first part is %s" % text_part.get_content_type())
        elif text_part.get_content() != expected["body"]:
            faults.append("body %r" % text_part.get_content())

    attachments = parts[1:]
    if len(attachments) != len(expected["attachments"]):
        faults.append("%d attachments, expected %d" % (len(attachments), len(expected["attachments"])))
    for part, wanted in zip(attachments, expected["attachments"]):
        if part.defects:
            faults.append("attachment defects: %r" % part.defects)
        for header in part.keys():
            if part[header].defects:
                faults.append("attachment %s defects: %r" % (header, part[header].defects))
        if part.get_filename() != wanted["name"]:
            faults.append("attachment name %r, expected %r" % (part.get_filename(), wanted["name"]))
        data = open(wanted["path"], "rb").read()
        if part.get_content() != data:
            faults.append("attachment %r bytes differ" % wanted["name"])

    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
