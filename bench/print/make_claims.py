#!/usr/bin/env python3
"""Writes N claims as a JSON array: the sample claim with its names, amounts and dates varied."""
import json
import sys

src, count = sys.argv[1], int(sys.argv[2])
base = json.load(open(src))
claims = []
for i in range(count):
    c = dict(base)
    c["edt_26"] = f"ACCT-{i:05d}"
    c["edt_2"] = f"PATIENT{i:05d}, JANE Q"
    c["edt_1a"] = f"NWH{884410275 + i}"
    for n in range(1, 7):
        c[f"edt_24f_{n}"] = f"{(i * 7 + n * 13) % 900 + 20}.{(i + n) % 100:02d}"
        day = 1 + (i + n) % 28
        c[f"edtD_24a_{n}"] = f"05/{day:02d}/2024"
        c[f"edtD_24a_TO{n}"] = f"05/{day:02d}/2024"
    claims.append(c)
json.dump(claims, sys.stdout)
