#!/usr/bin/env python3
"""Writes an 837P (005010X222A1) file of N claims to standard output: a few billing providers,
subscribers who are the patient or a child's parent, one to six service lines a claim.
Usage: make_837.py N"""
import random
import sys

n = int(sys.argv[1]) if len(sys.argv) > 1 else 10000
rng = random.Random(837)
last = ["SMITH", "JONES", "GARCIA", "MILLER", "DAVIS", "O'NEIL, JR", "NGUYEN", "BROWN"]
first = ["ANNA", "JOHN", "MARIA", "DAVID", "LINDA", "JAMES", "SUSAN", "ROBERT"]
codes = ["99213", "99214", "97110", "97140", "90837", "98940", "J3301", "87070"]
dx = ["E119", "I10", "M545", "J449", "Z0000", "F419", "R51", "K219"]
body = ["BHT*0019*00*0001*20240101*1200*CH", "NM1*41*2*BENCH BILLING*****46*S1",
        "PER*IC*JANE*TE*5555550000", "NM1*40*2*RECEIVER*****46*R1"]
hl = 0
claim = 0
while claim < n:
    hl += 1
    provider = hl
    body += [f"HL*{hl}**20*1", f"NM1*85*2*CLINIC {hl}*****XX*1234567893",
             "N3*100 MAIN ST*SUITE 2", "N4*SPRINGFIELD*IL*62701", "REF*EI*123456789"]
    for _ in range(50):
        if claim >= n:
            break
        hl += 1
        child = rng.random() < 0.3
        body += [f"HL*{hl}*{provider}*22*{1 if child else 0}",
                 f"SBR*P*{'' if child else '18'}*GRP{hl}******CI",
                 f"NM1*IL*1*{rng.choice(last)}*{rng.choice(first)}*Q***MI*ID{hl}",
                 "N3*5 ELM ST", "N4*SPRINGFIELD*IL*62704", "DMG*D8*19700315*F",
                 "NM1*PR*2*ACME HEALTH*****PI*P1", "N3*PO BOX 1", "N4*CHICAGO*IL*60601"]
        if child:
            sub = hl
            hl += 1
            body += [f"HL*{hl}*{sub}*23*0", "PAT*19", f"NM1*QC*1*{rng.choice(last)}*TIM",
                     "N3*5 ELM ST", "N4*SPRINGFIELD*IL*62704", "DMG*D8*20100704*M"]
        claim += 1
        lines = rng.randint(1, 6)
        charges = [rng.randint(20, 300) for _ in range(lines)]
        body += [f"CLM*ACC{claim}*{sum(charges)}***11:B:1*Y*A*Y*Y",
                 "HI*ABK:" + "*ABF:".join(rng.sample(dx, 3)),
                 "NM1*82*1*KILDARE*BEN****XX*1999996666", "REF*G2*KA6663"]
        for k, c in enumerate(charges, 1):
            body += [f"LX*{k}", f"SV1*HC:{rng.choice(codes)}*{c}*UN*1***1:2",
                     f"DTP*472*D8*202403{k:02d}"]
segs = ["ISA*00*          *00*          *ZZ*BENCH          *ZZ*RECEIVER       *240101*1200*^*00501*000000001*0*P*:",
        "GS*HC*BENCH*RECEIVER*20240101*1200*1*X*005010X222A1", "ST*837*0001*005010X222A1"]
segs += body
segs += [f"SE*{len(body) + 2}*0001", "GE*1*1", "IEA*1*000000001"]
sys.stdout.write("~\n".join(segs) + "~\n")
