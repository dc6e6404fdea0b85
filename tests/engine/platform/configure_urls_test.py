#!/usr/bin/env python3
"""The configure step refuses what the game would not open, by the game's own rule.

usage: configure_urls_test.py CMAKE SOURCE_DIR CXX
"""

import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

CMAKE = SOURCE = CXX = None

# A project of its own (written here: a CMakeLists.txt under tests/ would join
# the suite's build) that asks the configure step's address check about the
# addresses in ZV_TEST_URLS, each a variable of its own.
PROJECT = """\
cmake_minimum_required(VERSION 3.25)
project(zv_configure_urls CXX)
include(${ZV_SOURCE_DIR}/cmake/ZvOpenableUrls.cmake)
set(names "")
set(index 0)
foreach(url IN LISTS ZV_TEST_URLS)
  math(EXPR index "${index} + 1")
  set(ZV_URL_${index} "${url}")
  list(APPEND names ZV_URL_${index})
endforeach()
zv_check_openable_urls(${names})
"""


def configure(urls):
    with tempfile.TemporaryDirectory() as tmp:
        Path(tmp, "CMakeLists.txt").write_text(PROJECT)
        return subprocess.run([CMAKE, "-S", tmp, "-B", str(Path(tmp, "build")), f"-DZV_SOURCE_DIR={SOURCE}",
                               f"-DCMAKE_CXX_COMPILER={CXX}", "-DZV_TEST_URLS=" + ";".join(urls)],
                              capture_output=True, text=True)


class ConfigureUrlsTest(unittest.TestCase):
    def test_what_the_game_opens_is_accepted(self):
        result = configure(["HTTPS://Example.com/game", "appstream://com.example.game",
                            "https://a.example/" + "x" * (2048 - 18)])
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)

    def test_each_refusal_names_the_variable_and_the_reason(self):
        result = configure(["https://-a.example", "appstream://1com.example", "https://a.example/" + "x" * 2031,
                            "file:///etc/passwd"])
        self.assertNotEqual(result.returncode, 0)
        # CMake wraps its messages: compare with the line breaks and indents taken out.
        said = " ".join(result.stderr.split())
        for line in ['ZV_URL_1="https://-a.example": the address names no host',
                     'ZV_URL_2="appstream://1com.example": the software-centre address names no application id',
                     "ZV_URL_3=", "the address is longer than 2048 characters",
                     'ZV_URL_4="file:///etc/passwd": only http, https and appstream addresses are opened']:
            self.assertIn(line, said)

    def test_what_would_break_the_compile_definition_is_refused_first(self):
        result = configure(['https://a.example/x"y'])
        self.assertNotEqual(result.returncode, 0)
        self.assertIn("holds a quote, backslash or semicolon", " ".join(result.stderr.split()))


if __name__ == "__main__":
    CMAKE, SOURCE, CXX = sys.argv[1:4]
    del sys.argv[1:4]
    unittest.main()
