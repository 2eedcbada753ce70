/*
 * Compares the JSON text written from a manifest's texts and entries with the whole expected
 * output, so key order, spacing and the final newline are fixed along with the values.
 */
#include "app/manifest/manifest_json.h"

#include <gtest/gtest.h>

TEST(ManifestJson, WritesEveryFieldWithEscapes) {
  ManifestTexts texts{u"a \"quoted\" \\ line|二\n", u"1.0.0.2"};
  // Fields left unset show their defaults in the output: empty strings, zeros, and false except
  // for cf, which is true.
  std::deque<UpdateEntry> entries(2);
  entries[0].name = u"upgrade";
  entries[0].version = u"1.0.0.2";
  entries[0].address = u"http://dl.example/upgrade.exe";
  entries[0].fileName = u"upgrade.exe";
  entries[1].name = u"#comment";
  entries[1].nText = u"n\x01";
  entries[1].windowClass = u"Cls";
  entries[1].dText = u"tab\there";
  entries[1].efFlag = entries[1].rdFlag = entries[1].uFlag = true;
  entries[1].cfFlag = false;
  // Too large for 32 bits, so a narrowed size would show.
  entries[1].szValue = 123456789012;
  entries[1].pValue = -4;
  EXPECT_EQ(ManifestJson(texts, entries),
            "{\n"
            "  \"history\": \"a \\\"quoted\\\" \\\\ line|二\\n\",\n"
            "  \"upgraderVersion\": \"1.0.0.2\",\n"
            "  \"entries\": [\n"
            "    {\"name\": \"upgrade\", \"n\": \"\", \"version\": \"1.0.0.2\", \"address\": "
            "\"http://dl.example/upgrade.exe\", \"fileName\": \"upgrade.exe\", \"windowClass\": \"\", \"d\": \"\", "
            "\"ef\": false, \"rd\": false, \"cf\": true, \"u\": false, \"sz\": 0, \"p\": 0},\n"
            "    {\"name\": \"#comment\", \"n\": \"n\\u0001\", \"version\": \"\", \"address\": \"\", \"fileName\": \"\", "
            "\"windowClass\": \"Cls\", \"d\": \"tab\\there\", \"ef\": true, \"rd\": true, \"cf\": false, \"u\": true, "
            "\"sz\": 123456789012, \"p\": -4}\n"
            "  ]\n"
            "}\n");
}

TEST(ManifestJson, NoEntries) {
  EXPECT_EQ(ManifestJson({}, {}), "{\n  \"history\": \"\",\n  \"upgraderVersion\": \"\",\n  \"entries\": []\n}\n");
}
