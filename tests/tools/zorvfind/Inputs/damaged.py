# Writes damaged library information files into the given directory, one
# per fault, each with a well-formed entity before the damage.
import os
import sys

HEAD = b'V "ZORV Lib v7"\nD d.adb 20250101000000 12345678 d%b\nX 1 d.adb\n1i4*Good 2r4\n'
CASES = {
    "bracket": HEAD + b"5i4*Inst[12|7 6r4\n7i4*Next 8r4\n",
    "typepart": HEAD + b"5R9*T<integer 6r4\n",
    "typedigits": HEAD + b"5R9*T<3|4R",
    "unknowndep": HEAD + b"5i4*B 99|6r4 0|7r4 1|8r4\n6R9*T2<77|3R9>(0|1R1){5R9 7r1\n",
    "range": HEAD + b"99999999999i4*Big 1r99999999999999 4294967297r4294967297\n",
    "eof": HEAD + b"5i4*Before 6r4\x1a\n7i4*After 8r4\n",
    "eofinline": HEAD + b"5i4*Cut 6r\x1a4 7r4\n",
    "external": HEAD + b"5i4*Ext 9b<ext_name 10r4\n",
    "splitfield": b'V "ZORV Lib v7"\nD d.adb 20250101000000 12345678 d%b 12\nD e.adb 1 2 3x:e.ada\nD f.adb 1 2 99999999999999:f.ada\nD\nX 1 d.adb\n1i4*Good 2r4\nX 2 e.adb\n1i4*E 2r4\n',
    "headers": b'V "ZORV Lib v7"\nX\nX 1\nX 1 d.adb\n1i4*Good 2r4\n',
    "nodeps": b'V "ZORV Lib v7"\nX 1 d.adb\n1i4*Lost 2r4\n',
    "binary": HEAD + b"5i4*\x00\x01\x02 6r4\n\xff\xfe\x80i4*\xe9t\xe9 1r1\n",
    "continuation": HEAD + b".  3r4\n. \n.\n5i4*Tail 6r4\n.",
    "quote": HEAD + b'5V10*"unterminated 6r4\n7i4*Q 8r4\n',
    "empty": b"",
    "lonecr": b'V "ZORV Lib v7"\rD d.adb 1 2 d%b\rX 1 d.adb\r1i4*Good 2r4\r\r3i4*More 4r4',
    "noname": HEAD + b"3R9*T1<5R9> 6r4\n5R9*\n6i4*P 7<9 5>9\n",
    "params": HEAD + b"5U4*Proc 5>10 5<10 6=10 7^10\n5i10 P 8r4\n",
}
os.makedirs(sys.argv[1], exist_ok=True)
for name, data in CASES.items():
    with open(os.path.join(sys.argv[1], name + ".ali"), "wb") as f:
        f.write(data)
