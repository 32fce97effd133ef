#!/usr/bin/env python3
"""Writes the hand-made seed files of fuzz/corpus/. Run once by hand when seeds change; the build
never runs it (the seeds are checked in). Crash inputs found by fuzzing are added beside these
as corpus/<target>/crash-*."""
import json
import os
import struct
import sys
import zipfile
import zlib

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "corpus")


def put(target, name, data):
    d = os.path.join(ROOT, target)
    os.makedirs(d, exist_ok=True)
    if isinstance(data, str):
        data = data.encode("utf-8")
    with open(os.path.join(d, name), "wb") as f:
        f.write(data)


def deep(n, key="x"):
    return "{" + ("\"%s\":[" % key) * n + "1" + "]" * n + "}"


def json_common(target):
    """Broken shapes every JSON file reader must refuse (or survive)."""
    put(target, "broken_empty.json", b"")
    put(target, "broken_truncated.json", "{\"a\": [1, 2, {\"b\": \"c")
    put(target, "broken_array_top.json", "[1, 2, 3]")
    put(target, "broken_scalar_top.json", "42")
    put(target, "broken_deep_nesting.json", deep(200))
    put(target, "ok_deep_unknown_key.json", deep(60, "unknown"))
    put(target, "broken_brackets_in_string.json", "{\"s\": \"" + "[" * 500 + "\"}")
    put(target, "broken_invalid_utf8.json", b"{\"s\": \"\xff\xfe\xc3\x28\"}")
    put(target, "broken_lone_surrogate.json", "{\"s\": \"\\ud800\"}")
    put(target, "ok_bom.json", b"\xef\xbb\xbf{}")
    put(target, "ok_empty_object.json", "{}")
    put(target, "broken_trailing_garbage.json", "{} {}")
    put(target, "broken_nul_byte.json", b"{\"s\": \"a\x00b\"}")


def config():
    t = "config"
    json_common(t)
    good = {"version": 1, "lang": 1, "region": 0, "lens": 1, "notifyState": 1,
            "notifUserID": "", "notifRegisterID": "", "fcmTopics": ["en_us", "all"]}
    put(t, "ok_full.json", json.dumps(good, indent=2))
    put(t, "ok_partial.json", "{\"lang\": 3}")
    put(t, "ok_nulls.json", "{\"lang\": null, \"fcmTopics\": null}")
    put(t, "ok_escaped_nul.json", "{\"notifUserID\": \"a\\u0000b\", \"fcmTopics\": [\"\\u0000\"]}")
    put(t, "broken_wrong_types.json", "{\"lang\": \"en\", \"region\": true}")
    put(t, "broken_topics_not_strings.json", "{\"fcmTopics\": [1, 2]}")
    put(t, "broken_huge_int.json", "{\"version\": 99999999999999999999999}")
    put(t, "broken_int_out_of_range.json", "{\"lang\": 2147483648}")
    put(t, "broken_int_below_range.json", "{\"lang\": -2147483649}")
    put(t, "broken_float_for_int.json", "{\"lang\": 1.0}")
    put(t, "broken_huge_float.json", "{\"version\": 1e400}")
    # A mistyped value costs only its field; enums outside their range read as None.
    put(t, "ok_integral_float_lang.json", "{\"lang\": 1.0, \"region\": 0, \"lens\": 1e0}")
    put(t, "ok_enums_out_of_range.json",
        "{\"lang\": 7, \"region\": 5, \"lens\": 9, \"notifyState\": 4}")
    put(t, "ok_enum_out_of_set.json", "{\"lang\": 2147483647, \"region\": -2147483648}")


def host_settings():
    t = "host_settings"
    json_common(t)
    put(t, "ok_packed.json", json.dumps({"notif_register": "http://127.0.0.1:8765/api/register",
                                         "cms_host": "http://127.0.0.1:8765/",
                                         "movie_list": "api/movie_list"}, indent=2))
    put(t, "ok_unicode.json", json.dumps({"cms_host": "http://\u00e9xample.\u4e2d\u6587/"}))
    put(t, "broken_wrong_types.json", "{\"cms_host\": 8765, \"movie_list\": [\"a\"]}")
    put(t, "broken_object_value.json", "{\"notif_register\": {}}")


def app_settings():
    t = "app_settings"
    json_common(t)
    put(t, "ok_packed.json", "{\n  \"store_page\": \"https://apps.spherecast.example/store/spherecast-vr\"\n}\n")
    put(t, "ok_upper_scheme.json", "{\"store_page\": \"HTTP://example.com/x\"}")
    put(t, "hostile_file_scheme.json", "{\"store_page\": \"file:///etc/passwd\"}")
    put(t, "hostile_program.json", "{\"store_page\": \"/usr/bin/xterm\"}")
    put(t, "hostile_space.json", "{\"store_page\": \"https://x.example/ --flag\"}")
    put(t, "hostile_control.json", "{\"store_page\": \"https://x.example/\\u0007\\u0000\"}")
    put(t, "broken_wrong_type.json", "{\"store_page\": [\"https://x.example/\"]}")
    put(t, "ok_empty_address.json", "{\"store_page\": \"\"}")


def text_table():
    t = "text_table"
    json_common(t)
    table = {"data": [
        {"id": "title", "block": [{"lang": "en", "text": ["Hello", "World"]},
                                  {"lang": "zh", "text": ["\u4f60\u597d"]}]},
        {"id": "title", "block": [{"lang": "en", "text": ["Repeated"]}]},
        {"id": "empty", "block": [{"lang": "en", "text": []}]},
    ]}
    put(t, "ok_small.json", json.dumps(table, ensure_ascii=False, indent=2))
    put(t, "ok_no_english.json", json.dumps({"data": [{"id": "a", "block": [{"lang": "es", "text": ["hola"]}]}]}))
    put(t, "ok_empty_ids.json", json.dumps({"data": [{"id": "", "block": [{"lang": "", "text": [""]}]}]}))
    put(t, "broken_text_not_array.json", "{\"data\": [{\"id\": \"a\", \"block\": [{\"lang\": \"en\", \"text\": \"x\"}]}]}")
    put(t, "broken_block_wrong_type.json", "{\"data\": [{\"id\": 5}]}")
    put(t, "broken_data_object.json", "{\"data\": {}}")
    texts = os.path.join(os.path.dirname(ROOT), "..", "assets", "texts.json")
    if os.path.exists(texts):
        with open(texts, "rb") as f:
            put(t, "ok_packed_texts.json", f.read())


def entry(**kw):
    e = {"date": 1797734249, "id": 1, "title": "Coastal Highway", "disclaimer": False,
         "thumb": "thumb/coastal_highway_en.png", "movie": "movie/coastal_highway.mp4",
         "category_id": 1, "category_name": "Clearward", "archive": "", "content_type": "",
         "lang": "en", "region": "us"}
    e.update(kw)
    return e


def catalogue():
    t = "catalogue"
    json_common(t)
    good = {"version": 1, "android_version": 2, "ios_version": 1, "date": 1797993449,
            "language": "en", "region": "us",
            "movie_list": [entry(), entry(id=2, title="Mountain Pass", thumb="thumb/m.png",
                                          movie="movie/mountain_pass.mp4", category_id=2)],
            "add_json": {"custom_movie_list": [entry(id=3, title="Crossroads", movie="",
                                                     archive="archive/crossroads.zip",
                                                     content_type="tallowby2018")]}}
    put(t, "ok_catalogue.json", json.dumps(good, indent=2))
    hostile = dict(good)
    hostile["movie_list"] = [entry(thumb="../../etc/passwd", movie="movie/.."),
                             entry(movie="a\\..\\..\\b.mp4", thumb="thumb/"),
                             entry(movie="/", thumb="."),
                             entry(movie="x/\u0000.mp4"),
                             entry(content_type="x", archive="x/...zip"),
                             entry(content_type="x", archive="x/..zip"),
                             entry(content_type="x", archive="x/.zip"),
                             entry(content_type="x", archive="")]
    put(t, "ok_hostile_names.json", json.dumps(hostile))
    put(t, "ok_newer_format.json", json.dumps({"android_version": 3, "movie_list": []}))
    put(t, "ok_duplicate_names.json", json.dumps({"movie_list": [entry(), entry(), entry(title="x")]}))
    put(t, "broken_entry_wrong_type.json", json.dumps({"movie_list": [entry(disclaimer="no")]}))
    put(t, "broken_date_huge.json", "{\"date\": 1e30}")
    put(t, "ok_date_max.json", "{\"date\": 9223372036854775807}")
    put(t, "broken_date_over.json", "{\"date\": 9223372036854775808}")
    put(t, "broken_add_json_array.json", "{\"add_json\": []}")
    put(t, "ok_integral_float_date.json",
        "{\"date\": 1797766322.0, \"android_version\": 2.0, \"movie_list\": [7, {\"id\": 2.0}]}")
    demo = os.path.join(os.path.dirname(ROOT), "..", "demo-content", "catalogue", "movie_list_en_us.json")
    if os.path.exists(demo):
        with open(demo, "rb") as f:
            put(t, "ok_demo_catalogue.json", f.read())


def movie_files():
    t = "movie_files"
    json_common(t)
    good = {"movie_file": [
        {"thumb": "t01.jpg", "movie": "clip01.mp4", "lang_type": 1, "region_type": 0,
         "category_id": 1, "is_custom_movie": False},
        {"thumb": "t02.jpg", "movie": "crossroads", "lang_type": 1, "region_type": 0,
         "category_id": 2, "is_custom_movie": True},
        {"thumb": "t01.jpg", "movie": "clip01.mp4"}]}
    put(t, "ok_store.json", json.dumps(good, indent=2))
    put(t, "ok_empty_store.json", "{\"movie_file\": []}")
    put(t, "broken_bool_as_int.json", "{\"movie_file\": [{\"is_custom_movie\": 1}]}")
    put(t, "broken_entry_not_object.json", "{\"movie_file\": [\"clip01.mp4\"]}")
    put(t, "broken_huge_enum.json", "{\"movie_file\": [{\"lang_type\": 4294967296}]}")


def push_topics():
    t = "push_topics"
    json_common(t)
    put(t, "ok_saved.json", json.dumps({"leaving": ["/topics/es-other"],
                                        "subscribed": ["/topics/language-en", "/topics/en-us"]},
                                       indent=2))
    put(t, "ok_empty_lists.json", "{\n  \"leaving\": [],\n  \"subscribed\": []\n}")
    put(t, "ok_repeats_and_bad_names.json",
        "{\"subscribed\": [\"/topics/a\", \"/topics/a\", \"a\", \"/topics/\", \"/topics/a b\","
        " \"/topics/%7e\", \"/topics/" + "x" * 901 + "\"]}")
    put(t, "broken_wrong_types.json", "{\"subscribed\": \"/topics/a\", \"leaving\": [1, null, {}]}")
    put(t, "broken_nul_in_topic.json", "{\"subscribed\": [\"/topics/a\\u0000b\"]}")


def manifest():
    t = "manifest"
    json_common(t)
    good = {"type": "tallowby2018", "sections": [
        {"seconds": 3, "movie": "crossroads_0.mp4", "nextIndex": [1, 2]},
        {"movie": "crossroads_1.mp4"}, {"movie": "crossroads_2.mp4"}]}
    put(t, "ok_manifest.json", json.dumps(good, indent=2))
    put(t, "ok_float_seconds.json", "{\"sections\": [{\"seconds\": 2.75, \"nextIndex\": [-1, 2147483647]}]}")
    put(t, "ok_seconds_over_float.json", "{\"sections\": [{\"seconds\": 1e300}]}")
    put(t, "ok_tiny_seconds.json", "{\"sections\": [{\"seconds\": 1e-320}]}")
    put(t, "broken_seconds_string.json", "{\"sections\": [{\"seconds\": \"3\"}]}")
    put(t, "broken_next_index_float.json", "{\"sections\": [{\"nextIndex\": [1.5]}]}")
    put(t, "ok_hostile_movie.json", "{\"type\": \"tallowby2018\", \"sections\": [{\"movie\": \"../../x.mp4\"}]}")


def png(width, height, pixels_rgba):
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xffffffff)
    raw = b""
    for y in range(height):
        raw += b"\x00" + pixels_rgba[y * width * 4:(y + 1) * width * 4]
    ihdr = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", ihdr) + chunk(b"IDAT", zlib.compress(raw)) +
            chunk(b"IEND", b""))


def image():
    t = "image"
    one = png(1, 1, b"\xff\x00\x00\xff")
    put(t, "ok_1x1.png", one)
    put(t, "ok_2x2.png", png(2, 2, bytes([255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 0])))
    put(t, "broken_truncated.png", one[:30])
    put(t, "broken_empty.png", b"")
    put(t, "broken_signature_only.png", b"\x89PNG\r\n\x1a\n")
    # A header claiming a picture too large to decode, with no data behind it.
    huge = bytearray(png(1, 1, b"\x00\x00\x00\x00"))
    huge[16:24] = struct.pack(">II", 100000, 100000)
    put(t, "broken_huge_header.png", bytes(huge))
    wide = bytearray(png(1, 1, b"\x00\x00\x00\x00"))
    wide[16:24] = struct.pack(">II", 8192, 8192)
    put(t, "broken_max_size_no_data.png", bytes(wide))
    # 2x1 24-bit BMP.
    row = b"\x00\x00\xff\x00\xff\x00" + b"\x00\x00"
    bmp = (b"BM" + struct.pack("<IHHI", 54 + len(row), 0, 0, 54) +
           struct.pack("<IiiHHIIiiII", 40, 2, 1, 1, 24, 0, len(row), 2835, 2835, 0, 0) + row)
    put(t, "ok_2x1.bmp", bmp)
    put(t, "broken_bmp_negative.bmp", bmp[:18] + struct.pack("<ii", -2147483647, -2147483647) + bmp[26:])
    # 1x1 uncompressed TGA.
    put(t, "ok_1x1.tga", struct.pack("<BBBHHBHHHHBB", 0, 0, 2, 0, 0, 0, 0, 0, 1, 1, 32, 8) + b"\x00\x00\xff\xff")
    put(t, "broken_gif_header.gif", b"GIF89a\x01\x00\x01\x00\x00\x00\x00")
    put(t, "broken_jpeg_header.jpg", b"\xff\xd8\xff\xe0\x00\x10JFIF\x00\x01\x01\x00\x00\x01\x00\x01\x00\x00\xff\xd9")


def wav(fmt_tag, channels, rate, bits, frames, extra_fmt=b"", data_len=None):
    block = channels * bits // 8
    fmt = struct.pack("<HHIIHH", fmt_tag, channels, rate, rate * block, block, bits) + extra_fmt
    n = len(frames) if data_len is None else data_len
    body = b"WAVE" + b"fmt " + struct.pack("<I", len(fmt)) + fmt + b"data" + struct.pack("<I", n) + frames
    return b"RIFF" + struct.pack("<I", len(body)) + body


def wave():
    t = "wav"
    pcm16 = b"".join(struct.pack("<h", v) for v in (0, 16384, -16384, 32767, -32768, 0))
    put(t, "ok_pcm16_mono.wav", wav(1, 1, 22050, 16, pcm16))
    put(t, "ok_pcm8_stereo.wav", wav(1, 2, 8000, 8, bytes([0, 255, 128, 128])))
    put(t, "ok_pcm24.wav", wav(1, 1, 44100, 24, b"\x00\x00\x80\xff\xff\x7f"))
    put(t, "ok_pcm32.wav", wav(1, 1, 48000, 32, struct.pack("<ii", -2147483648, 2147483647)))
    floats = struct.pack("<ffff", 0.5, -1.0, float("inf"), float("nan"))
    put(t, "ok_float.wav", wav(3, 1, 48000, 32, floats))
    sub = struct.pack("<HHIH", 22, 16, 3, 1) + b"\x00\x00\x00\x00\x10\x00\x80\x00\x00\xaa\x00\x38\x9b\x71"
    put(t, "ok_extensible.wav", wav(0xFFFE, 1, 16000, 16, pcm16, extra_fmt=sub))
    put(t, "ok_truncated_data.wav", wav(1, 1, 22050, 16, pcm16, data_len=1000))
    put(t, "ok_odd_chunk.wav", b"RIFF\x00\x00\x00\x00WAVE" + b"junk\x01\x00\x00\x00x\x00" +
        wav(1, 1, 22050, 16, pcm16)[12:])
    put(t, "broken_no_data.wav", wav(1, 1, 22050, 16, b"")[:36])
    put(t, "broken_zero_channels.wav", wav(1, 0, 22050, 16, pcm16))
    put(t, "broken_bad_block_align.wav", wav(1, 2, 22050, 16, pcm16)[:32] + b"\x03\x00" + wav(1, 2, 22050, 16, pcm16)[34:])
    put(t, "broken_fmt_too_long.wav", b"RIFF\x00\x00\x00\x00WAVEfmt \xff\xff\xff\xff" + b"\x00" * 16)
    put(t, "broken_header_only.wav", b"RIFF\x00\x00\x00\x00WAVE")
    put(t, "broken_short.wav", b"RIFF")
    put(t, "broken_adpcm.wav", wav(2, 1, 22050, 4, b"\x00\x00"))
    sounds = os.path.join(os.path.dirname(ROOT), "..", "assets", "Sounds", "se_click.wav")
    if os.path.exists(sounds):
        with open(sounds, "rb") as f:
            put(t, "ok_packed_click.wav", f.read())


def file_naming():
    t = "file_naming"
    sep = b"\xff"
    cases = {
        "ok_plain": b"thumb/t01.jpg" + sep + b"movie/clip01.mp4" + sep + b"archive/story.zip",
        "ok_custom": b"Cthumb/t01.jpg" + sep + b"" + sep + b"x/story.zip",
        "hostile_dotdot": b"../.." + sep + b"movie/.." + sep + b"x/..",
        "hostile_dotdot_ext": b"C" + b"x/..." + sep + b"x/...zip" + sep + b"x/...zip",
        "hostile_backslash": b"a\\..\\b" + sep + b"..\\..\\evil.mp4" + sep + b"C:\\x.zip",
        "hostile_nul": b"t\x00.jpg" + sep + b"m\x00" + sep + b"\x00.zip",
        "hostile_trailing_slash": b"thumb/" + sep + b"/" + sep + b"//",
        "hostile_dots": b"." + sep + b".." + sep + b"..zip",
        "ok_unicode": "サムネイル/画像.png".encode() + sep + "動画.mp4".encode() + sep + b"\xc3\x28.zip",
        "empty": b"",
    }
    for name, data in cases.items():
        put(t, name, data)


def zips():
    t = "unzip"
    d = os.path.join(ROOT, t)
    os.makedirs(d, exist_ok=True)

    def make(name, entries, compression=zipfile.ZIP_DEFLATED):
        path = os.path.join(d, name)
        with zipfile.ZipFile(path, "w", compression) as z:
            for e in entries:
                if isinstance(e, zipfile.ZipInfo):
                    z.writestr(e, b"x")
                else:
                    # A fixed time keeps the seeds the same from one generation to the next.
                    info = zipfile.ZipInfo(e[0], date_time=(2024, 1, 1, 0, 0, 0))
                    info.compress_type = compression
                    info.external_attr = (0o40755 << 16) | 0x10 if e[0].endswith("/") else (0o100644 << 16)
                    info.create_system = 3
                    z.writestr(info, e[1])
        return path

    manifest_json = json.dumps({"type": "tallowby2018", "sections": [{"movie": "m0.mp4"}]})
    make("ok_movie.zip", [("manifest.json", manifest_json), ("m0.mp4", b"\x00" * 64),
                          ("sub/", b""), ("sub/deep/note.txt", b"hello")])
    make("ok_stored.zip", [("a.txt", b"abc"), ("./b/./c.txt", b"def")], zipfile.ZIP_STORED)
    make("broken_duplicate_names.zip", [("a.txt", b"first"), ("a.txt", b"second")])
    make("ok_empty_file.zip", [("empty.bin", b"")])
    make("hostile_dotdot.zip", [("manifest.json", "{}"), ("../evil.txt", b"evil")])
    make("hostile_dotdot_deep.zip", [("a/../../../../evil.txt", b"evil")])
    make("hostile_absolute.zip", [("/tmp/spherecast-fuzz-evil.txt", b"evil")])
    make("hostile_backslash.zip", [("..\\evil.txt", b"evil"), ("a\\..\\..\\evil2.txt", b"evil")])
    make("hostile_drive.zip", [("C:evil.txt", b"evil")])
    link = zipfile.ZipInfo("link", date_time=(2024, 1, 1, 0, 0, 0))
    link.create_system = 3
    link.external_attr = (0o120777 << 16)
    make("hostile_symlink.zip", [link, ("link/evil.txt", b"evil")])
    fifo = zipfile.ZipInfo("fifo", date_time=(2024, 1, 1, 0, 0, 0))
    fifo.create_system = 3
    fifo.external_attr = (0o010644 << 16)
    make("hostile_fifo.zip", [fifo])
    make("hostile_file_then_dir.zip", [("x", b"file"), ("x/y", b"under a file")])
    # A stored entry whose CRC no longer matches its data.
    p = make("broken_bad_crc.zip", [("a.txt", b"abcdefgh")], zipfile.ZIP_STORED)
    raw = bytearray(open(p, "rb").read())
    i = raw.index(b"abcdefgh")
    raw[i] = ord("X")
    open(p, "wb").write(bytes(raw))
    ok = open(os.path.join(d, "ok_movie.zip"), "rb").read()
    put(t, "broken_truncated.zip", ok[: len(ok) // 2])
    put(t, "broken_eocd_only.zip", b"PK\x05\x06" + b"\x00" * 18)
    put(t, "broken_not_zip.zip", b"this is not an archive")
    put(t, "broken_empty.zip", b"")


def unzip_entries():
    """Entry descriptions for fuzz_unzip_entries: [flags][name length][name][length LE16][content]."""
    t = "unzip_entries"

    def rec(flags, name, content=b""):
        name = name.encode() if isinstance(name, str) else name
        return bytes([flags, len(name)]) + name + struct.pack("<H", len(content)) + content

    put(t, "ok_movie", rec(0, "manifest.json", b"{}") + rec(1, "sub/") + rec(4, "sub/m0.mp4", b"\x00" * 16))
    put(t, "hostile_dotdot", rec(0, "ok.txt", b"a") + rec(0, "../evil.txt", b"evil"))
    put(t, "hostile_absolute", rec(0, "/tmp/spherecast-fuzz-evil.txt", b"evil"))
    put(t, "hostile_backslash", rec(0, "..\\..\\evil.txt", b"evil") + rec(33, "dir"))
    put(t, "hostile_symlink", rec(2, "link", b"/etc") + rec(0, "link/passwd", b"evil"))
    put(t, "hostile_fifo", rec(8, "fifo"))
    put(t, "hostile_dot_dirs", rec(1, "./././") + rec(0, "a/./b/../../../c", b"x"))
    put(t, "ok_dos_attributes", rec(16, "dos.txt", b"dos") + rec(17, "dosdir/"))
    put(t, "ok_nested", rec(0, "a/b/c/d/e/f/g.txt", b"deep") + rec(0, "a//b///h.txt", b"slashes"))
    put(t, "hostile_file_over_dir", rec(1, "x/") + rec(0, "x", b"file over a folder"))


def script():
    """--script files: every command with good words, and broken lines."""
    t = "script"
    put(t, "ok_builtins.txt",
        "# the built-in commands\n"
        "wait 0\nwait 0.5\nwait 1e3\n"
        "wait-log \"spherecast started\"\nwait-log started 2.5  # a comment\n"
        "pause\nresume\n\n   \t\nquit\n")
    put(t, "ok_gaze.txt",
        "look 0 0\nlook -90 12.5 over 1.5\ngaze-at Button_Play\ngaze-at \"a name # with blanks\"\n"
        "shake\ntap 640 360\nwait-scene MovieMenu\nwait-scene Wizard 30\nexpect-scene Tutorial\n")
    put(t, "ok_window.txt",
        "screenshot shot.png\nscreenshot \"a folder/with \\\"quotes\\\".png\"\n"
        "touch-button StartButton\r\ntouch-button \"\\\\back\\\\slash\"\n")
    put(t, "ok_quoting.txt",
        "wait-log \"\"x  # empty quotes join the word\nwait-log a\"b c\"d\n"
        "wait-log \"tab\tin\" 1\nwait-log \"\\x stays\" 1\n# only a comment\nquit")
    put(t, "ok_empty.txt", "")
    put(t, "ok_comments.txt", "#\n# nothing but comments\n   # indented\n\n")
    put(t, "broken_unclosed_quote.txt", "wait-log \"never closed\n")
    put(t, "broken_escaped_close.txt", "wait-log \"ends in an escape\\\"\n")
    put(t, "broken_unknown_command.txt", "wait 1\nfly-to-the-moon now\n")
    put(t, "broken_bad_numbers.txt",
        "wait -1\nwait abc\nwait 1x\nwait nan\nwait inf\nlook 1\nlook a b\n"
        "look 0 0 over -2\nlook 0 0 under 2\ntap 1\ntap x y\nwait-scene Menu soon\n")
    put(t, "broken_huge_numbers.txt",
        "look 1e308 -1e308 over 1e308\ntap 1e39 -1e39\nwait 1e309\nwait " + "9" * 400 + "\n"
        "wait-log x 1e308\nwait 0x1p1023\nwait 4.9e-324\n")
    put(t, "broken_arguments.txt", "pause now\nquit 0\nshake hard\ngaze-at\ngaze-at a b\n"
        "wait-log\nwait-log \"\"\nscreenshot\nexpect-scene \"\"\ntouch-button a b\n")
    put(t, "broken_nul.txt", b"wait 1\x00\nwait-log \"a\x00b\"\nqu\x00it\n\x00\n")
    put(t, "broken_long_line.txt", "wait-log \"" + "x" * 100000 + "\" 1\n" + "wait " * 5000 + "\n")
    put(t, "broken_invalid_utf8.txt", b"wait-log \"\xff\xfe\xc3\x28\" 1\n\xe2\x82 quit\n")
    put(t, "broken_crlf_and_blanks.txt", "pause\r\n\r\n\tresume\t\r\nquit \r")


def text_layout():
    """The first byte picks the wrap width (its value mod 8, times 0.75 lines)."""
    t = "text_layout"
    family = "\U0001F468\u200D\U0001F469\u200D\U0001F467\u200D\U0001F466"
    put(t, "latin.txt", "\x03The movies may show driving scenes filmed by professionals.")
    put(t, "chinese.txt", "\x02驾驶或操作车辆时，请勿使用本应用。")
    put(t, "hebrew.txt", "\x02\u05E1\u05E8\u05D8\u05D9\u05DD \u05D7\u05D3\u05E9\u05D9\u05DD 2027")
    put(t, "arabic.txt", "\x02\u0623\u0641\u0644\u0627\u0645 \u062C\u062F\u064A\u062F\u0629 (123)")
    put(t, "mixed_directions.txt",
        "\x04abc \u05E9\u05DC\u05D5\u05DD 123 \u0645\u0631\u062D\u0628\u0627 def\n"
        "\u202Eoverride\u202C \u2067isolate\u2069 [\u05D0]")
    put(t, "emoji.txt", "\x01" + family * 3 + " \U0001F1EF\U0001F1F5\U0001F1EB\U0001F1F7 "
        "\U0001F44D\U0001F3FD 1\uFE0F\u20E3 \u2764\uFE0F \u2764\uFE0E \U0001F3F4\U000E0067"
        "\U000E0062\U000E0065\U000E006E\U000E0067\U000E007F")
    put(t, "marks.txt", "\x01x\u0301\u0302\u0303 \u0301 a\u200Db \u1100\u1161\u11A8 "
        "\u0915\u093F \u05E9\u05B8\u05C1")
    put(t, "broken_invalid_utf8.txt", b"\x02a\xff\xfe\xc3\x28 \xe2\x82 \xf0\x9f\x98")
    put(t, "broken_controls.txt", b"\x05\x00\x01\t\r\n\r\n \x7f\xc2\x85\xe2\x80\xa8")
    put(t, "broken_lone_marks.txt", "\x00\u200D\u200D\uFE0F\U0001F3FB\U0001F1E6\u0301")
    put(t, "broken_leading_cr.txt", "\x01\r\u200F\u20E3 \u05D0\r\n\r")
    put(t, "mark_after_isolate.txt", "\x03\U0001F600\u0627 \u2068\u064EW")
    put(t, "long_word.txt", "\x01" + "m" * 300 + " " + "\u05E9" * 200)


def server_request():
    t = "server_request"
    # Heads (first byte 0).
    put(t, "head_get.txt", b"\x00GET /api/movie_list?language=en&region=us HTTP/1.1\r\n"
        b"Host: 127.0.0.1\r\nRange: bytes=0-99\r\nConnection: close\r\n\r\n")
    put(t, "head_post_length.txt", b"\x00POST /api/register HTTP/1.1\r\nContent-Length: 12\r\n"
        b"Content-Type: application/x-www-form-urlencoded\r\n\r\nuid=m%C3%A92")
    put(t, "head_post_chunked.txt", b"\x00POST /api/register HTTP/1.1\r\nTransfer-Encoding: chunked"
        b"\r\nExpect: 100-continue\r\n\r\n")
    put(t, "head_http10.txt", b"\x00GET /movie/a.mp4 HTTP/1.0\r\nConnection: keep-alive\r\n\r\n")
    put(t, "broken_head_smuggle.txt", b"\x00POST / HTTP/1.1\r\nContent-Length: 3\r\n"
        b"Transfer-Encoding: chunked\r\n\r\n")
    put(t, "broken_head_folded.txt", b"\x00GET / HTTP/1.1\r\nX: a\r\n b\r\n\r\n")
    put(t, "broken_head_escape.txt", b"\x00GET /%zz%00/../x HTTP/1.1\r\n\r\n")
    put(t, "broken_head_version.txt", b"\x00GET / HTTP/2.0\r\n\r\n")
    put(t, "broken_head_bare_lf.txt", b"\x00GET / HTTP/1.1\nHost: x\n\n")
    put(t, "broken_head_many_fields.txt", b"\x00GET / HTTP/1.1\r\n" + b"A: b\r\n" * 120 + b"\r\n")
    # Ranges (first byte 1): 8 bytes of size, then the header.
    size = (1000).to_bytes(8, "little")
    for name, header in (("range_plain", b"bytes=0-99"), ("range_open", b"bytes=500-"),
                         ("range_suffix", b"bytes=-100"), ("range_past_end", b"bytes=2000-3000"),
                         ("range_backwards", b"bytes=9-3"), ("range_several", b"bytes=0-1,5-9"),
                         ("range_unit", b"items=0-1"), ("range_huge", b"bytes=99999999999999999999999-"),
                         ("range_spaces", b"  BYTES= 3 - 4 ")):
        put(t, name + ".txt", b"\x01" + size + header)
    put(t, "range_empty_file.txt", b"\x01" + (0).to_bytes(8, "little") + b"bytes=0-")
    # Chunked bodies (first byte 2): 2 bytes of limit, 1 byte of piece size, then the body.
    limit = (64).to_bytes(2, "little")
    put(t, "chunked_two.txt", b"\x02" + limit + b"\x03" + b"4\r\nWiki\r\n5;ext=1\r\npedia\r\n0\r\n\r\n")
    put(t, "chunked_trailer.txt", b"\x02" + limit + b"\x01" + b"3\r\nabc\r\n0\r\nX-T: 1\r\n\r\nGET")
    put(t, "broken_chunked_too_large.txt", b"\x02" + limit + b"\x05" + b"ff\r\n" + b"x" * 255 + b"\r\n0\r\n\r\n")
    put(t, "broken_chunked_size.txt", b"\x02" + limit + b"\x02" + b"fffffffffffffffffffff\r\n")
    put(t, "broken_chunked_no_crlf.txt", b"\x02" + limit + b"\x04" + b"2\r\nabX0\r\n\r\n")


def main():
    for f in (config, host_settings, app_settings, text_table, catalogue, movie_files, push_topics, manifest,
              image, wave, file_naming, zips, unzip_entries, script, text_layout, server_request):
        f()
    return 0


if __name__ == "__main__":
    sys.exit(main())
