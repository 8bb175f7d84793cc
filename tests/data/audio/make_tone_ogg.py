#!/usr/bin/env python3
"""Writes tone.ogg beside this script: 0.5 s of stereo at 22050 Hz, a 440 Hz sine at
half amplitude on the left and silence on the right, so the decoder test can tell the
channels apart. Uses the system's libsndfile (built with Vorbis); no Python packages."""
import ctypes, ctypes.util, math, os, sys

RATE, FRAMES = 22050, 11025
SF_FORMAT_OGG, SF_FORMAT_VORBIS, SFM_WRITE = 0x200000, 0x0060, 0x20
SFC_SET_VBR_ENCODING_QUALITY = 0x1300


class SfInfo(ctypes.Structure):
    _fields_ = [("frames", ctypes.c_int64), ("samplerate", ctypes.c_int), ("channels", ctypes.c_int),
                ("format", ctypes.c_int), ("sections", ctypes.c_int), ("seekable", ctypes.c_int)]


lib = ctypes.CDLL(ctypes.util.find_library("sndfile") or "libsndfile.so.1")
lib.sf_open.restype = ctypes.c_void_p
lib.sf_open.argtypes = [ctypes.c_char_p, ctypes.c_int, ctypes.POINTER(SfInfo)]
lib.sf_writef_float.argtypes = [ctypes.c_void_p, ctypes.POINTER(ctypes.c_float), ctypes.c_int64]
lib.sf_command.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_void_p, ctypes.c_int]
lib.sf_close.argtypes = [ctypes.c_void_p]

out = os.path.join(os.path.dirname(os.path.abspath(__file__)), "tone.ogg")
info = SfInfo(0, RATE, 2, SF_FORMAT_OGG | SF_FORMAT_VORBIS, 0, 0)
handle = lib.sf_open(out.encode(), SFM_WRITE, ctypes.byref(info))
if not handle:
    sys.exit("libsndfile cannot write Ogg Vorbis here")
quality = ctypes.c_double(0.1)  # the smallest file that still carries a clean sine
lib.sf_command(handle, SFC_SET_VBR_ENCODING_QUALITY, ctypes.byref(quality), ctypes.sizeof(quality))
samples = (ctypes.c_float * (FRAMES * 2))()
for i in range(FRAMES):
    samples[2 * i] = 0.5 * math.sin(2 * math.pi * 440 * i / RATE)
lib.sf_writef_float(handle, samples, FRAMES)
lib.sf_close(handle)
print(out, os.path.getsize(out), "bytes")
