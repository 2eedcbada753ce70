/*
 * Makes a folder of signed executables, records the verdict each must get and writes the list at
 * the end. One Maker is passed through the Add functions and holds what they share: the folder,
 * two roots, the leaf certificates issued so far and the growing entries. AddTrustCases has to run
 * before the content, table and other-serial steps, because they open the file it signs as the
 * maker. A step that fails its Require throws, which stops the making before the list is written.
 */
#include "tests/support/signing_catalogue_maker.h"

#include <openssl/objects.h>
#include <openssl/pkcs7.h>
#include <openssl/x509.h>

#include <algorithm>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/authenticode.h"
#include "tests/support/signing_catalogue.h"
#include "tests/support/signing_fixtures.h"
#include "tests/support/subprocess.h"

namespace testsupport {
namespace {

namespace fs = std::filesystem;
using platform::SignatureError;

// The expired, untrusted and wrong-usage certificates carry this same subject, so their refusals
// cannot come from the name.
const std::vector<std::pair<std::string, std::string>> kMaker = {{"CN", "Lorvane Network Technology Co., Ltd."},
                                                                 {"O", "Lorvane"}};

// The exception leaves the Make functions; the signing-catalogue program catches it, prints the
// text and returns 1.
void Require(bool ok, const std::string& what) {
  if (!ok) throw std::runtime_error("signing catalogue: " + what);
}

// first is taken by value, so the caller's vector stays as it was and can serve several cases.
std::vector<uint8_t> Joined(std::vector<uint8_t> first, const std::vector<uint8_t>& second) {
  first.insert(first.end(), second.begin(), second.end());
  return first;
}

std::vector<uint8_t> Zeros(size_t count) { return std::vector<uint8_t>(count, 0); }

// The certificates and files of one catalogue, and its list as it grows.
class Maker {
 public:
  Maker(fs::path folder, CatalogueKeys keys) : folder_(std::move(folder)), rsaOnly_(keys == CatalogueKeys::kRsaOnly) {
    // Assigned in the body because Issue reads folder_ and rsaOnly_, which are declared after the
    // roots and so are initialized after them.
    root = Issue("root", {{{"CN", "Vesk Test Root"}}, true, ""}, nullptr);
    // Same subject as root but left out of the bundle, so a check that went by the root's name
    // alone would be caught.
    untrustedRoot = Issue("untrusted-root", {{{"CN", "Vesk Test Root"}}, true, ""}, nullptr);
    WriteBundle(Path(std::string(kRootBundle)), {&root});
    WriteFileBytes(Path(std::string(kRootCertificate)), CertificateDer(root));
    // copy_file without options throws when the target exists, so the folder must not hold an
    // earlier catalogue.
    fs::copy_file(VESK_PE_FIXTURES "/version32.exe", Path(std::string(kUnsignedPe32)));
    fs::copy_file(VESK_PE_FIXTURES "/version64.exe", Path("plain64.exe"));
    pe32 = Path(std::string(kUnsignedPe32));
    pe32Plus = Path("plain64.exe");
  }

  fs::path Path(const std::string& name) const { return folder_ / name; }

  TestCertificate Issue(const std::string& name, CertificateRequest request, const TestCertificate* issuer) const {
    // rsaOnly_ can only turn RSA on; a request that asks for RSA itself keeps it under either
    // setting.
    request.rsa = request.rsa || rsaOnly_;
    return IssueCertificate(folder_, name, request, issuer);
  }
  // The certificate called name, issued on first use.
  const TestCertificate& Leaf(const std::string& name, const CertificateRequest& request,
                              const TestCertificate& issuer) {
    // The name alone is the key: a second call with the same name returns the first certificate
    // and ignores its request and issuer. The callers hold the returned references across further
    // calls, which works because std::map does not move its elements.
    auto [it, added] = leaves_.try_emplace(name);
    if (added) it->second = Issue(name, request, &issuer);
    return it->second;
  }
  const TestCertificate& MakerLeaf() { return Leaf("maker", {kMaker}, root); }

  // input signed by signer into the file called name.
  fs::path Signed(const std::string& name, const fs::path& input, const TestCertificate& signer,
                  const std::string& hash = "sha256", const std::vector<const TestCertificate*>& extra = {}) {
    // The path is returned so that a call can stand directly as the file argument of Add.
    const fs::path out = Path(name);
    Require(SignExecutable(input, out, signer, hash, extra), "signing " + name);
    return out;
  }
  fs::path Edited(const std::string& name, const fs::path& input, const std::function<void(PKCS7*)>& edit) {
    EditSignature(input, Path(name), edit);
    return Path(name);
  }
  fs::path Written(const std::string& name, const std::vector<uint8_t>& image, const std::vector<uint8_t>& table) {
    WriteWithCertificateTable(image, table, Path(name));
    return Path(name);
  }

  // Only the file name is stored, so the file must lie in the catalogue's folder. The texts must
  // hold no tab or line break, or the reader finds the wrong number of fields and gives up the
  // list.
  void Add(const std::string& group, const std::string& name, const fs::path& file, SignatureError expected,
           const std::string& detail = "") {
    entries_.push_back({group, name, file.filename().string(), static_cast<uint32_t>(expected), detail});
  }
  void WriteList() const { Require(WriteCatalogueList(folder_, entries_), "writing the list"); }

  TestCertificate root, untrustedRoot;
  fs::path pe32, pe32Plus;

 private:
  fs::path folder_;
  bool rsaOnly_;
  std::map<std::string, TestCertificate> leaves_;
  std::vector<CatalogueEntry> entries_;
};

// Signed files that the trust check must accept or refuse for their signer, chain or content.
void AddTrustCases(Maker& m) {
  const TestCertificate& maker = m.MakerLeaf();
  // Issued without the cache, as only this function needs it. It reaches a signature only where it
  // is passed as an extra certificate.
  const TestCertificate intermediate = m.Issue("intermediate", {{{"CN", "Vesk Code CA"}}, true, ""}, &m.root);
  const TestCertificate serverIntermediate =
      m.Issue("server-ca", {{{"CN", "Vesk Server CA"}}, true, "serverAuth"}, &m.root);
  const TestCertificate& other = m.Leaf("other", {{{"CN", "Other Software Ltd"}}}, m.root);
  const TestCertificate& untrustedMaker = m.Leaf("untrusted-maker", {kMaker}, m.untrustedRoot);
  // This one and the next three keep the maker's subject and root and vary only the usages, so a
  // refusal comes down to the usage.
  const TestCertificate& serverLeaf = m.Leaf("server", {kMaker, false, "serverAuth"}, m.root);
  const TestCertificate& noUsage = m.Leaf("no-usage", {kMaker, false, ""}, m.root);
  const TestCertificate& encipherOnly =
      m.Leaf("encipher-only", {kMaker, false, "codeSigning", "critical,keyEncipherment"}, m.root);
  const TestCertificate& anyUsage = m.Leaf("any-usage", {kMaker, false, "anyExtendedKeyUsage"}, m.root);
  const TestCertificate& expired = m.Leaf("expired", {kMaker, false, "codeSigning", "", -30, -1}, m.root);
  const TestCertificate& rsaMaker = m.Leaf("rsa-maker", {.subject = kMaker, .rsa = true}, m.root);
  const TestCertificate& viaIntermediate = m.Leaf("via-ca", {kMaker}, intermediate);
  const TestCertificate& viaServerCa = m.Leaf("via-server-ca", {kMaker}, serverIntermediate);

  // The later groups open this file by its name, so it has to be made here even if its own case is
  // dropped.
  const fs::path makerSigned = m.Signed(std::string(kMakerSigned), m.pe32, maker);
  std::vector<uint8_t> bytes = ReadFileBytes(makerSigned);
  // Flipping a bit changes the byte whatever its value was, and at() throws if the file is shorter
  // than expected.
  bytes.at(0x200) ^= 0x01;  // the first byte of the code section
  WriteFileBytes(m.Path("changed-byte.exe"), bytes);
  // Gives a file that once had a signature, to stand beside the one that was never signed; both
  // must get kNoSignature.
  const auto [status, output] = RunAndCapture(
      {"osslsigncode", "remove-signature", "-in", makerSigned.string(), "-out", m.Path("removed.exe").string()});
  Require(status == 0, "removing a signature: " + output);

  const std::string t = "trust";
  m.Add(t, "maker, SHA-256, PE32", makerSigned, SignatureError::kNone);
  m.Add(t, "maker, SHA-1, PE32+", m.Signed("sha1-64.exe", m.pe32Plus, maker, "sha1"), SignatureError::kNone);
  m.Add(t, "maker, SHA-384", m.Signed("sha384.exe", m.pe32, maker, "sha384"), SignatureError::kNone);
  m.Add(t, "maker, SHA-512, PE32+", m.Signed("sha512-64.exe", m.pe32Plus, maker, "sha512"), SignatureError::kNone);
  m.Add(t, "maker with an RSA key", m.Signed("rsa.exe", m.pe32, rsaMaker), SignatureError::kNone);
  // The same RSA signer passes with SHA-256 in the case above, so the digest alone causes this
  // refusal.
  m.Add(t, "MD5 image digest", m.Signed("md5.exe", m.pe32, rsaMaker, "md5"), SignatureError::kUnsupportedDigest);
  // kNone here means that the verdict does not judge who the publisher is; comparing the name is a
  // separate matter.
  m.Add(t, "another publisher", m.Signed("other.exe", m.pe32, other), SignatureError::kNone);
  m.Add(t, "through an intermediate", m.Signed("via-ca.exe", m.pe32, viaIntermediate, "sha256", {&intermediate}),
        SignatureError::kNone);
  // The wildcard usage does not stand in for code signing, which the certificate has to name
  // itself.
  m.Add(t, "any extended usage", m.Signed("any-usage.exe", m.pe32, anyUsage), SignatureError::kNotForCodeSigning);
  // The signer is the one that passed through its intermediate above; here the signature does not
  // carry that certificate, so no chain reaches the root.
  m.Add(t, "intermediate missing from the signature", m.Signed("no-ca.exe", m.pe32, viaIntermediate),
        SignatureError::kUntrustedChain);
  m.Add(t, "untrusted root", m.Signed("untrusted.exe", m.pe32, untrustedMaker), SignatureError::kUntrustedChain);
  // Carrying a root inside the signature must not make it trusted.
  m.Add(t, "root carried in the signature",
        m.Signed("self-root.exe", m.pe32, untrustedMaker, "sha256", {&m.untrustedRoot}),
        SignatureError::kUntrustedChain);
  // Expiry has no verdict of its own here: it is expected as kUntrustedChain.
  m.Add(t, "expired signer", m.Signed("expired.exe", m.pe32, expired), SignatureError::kUntrustedChain);
  m.Add(t, "server-authentication signer", m.Signed("server.exe", m.pe32, serverLeaf),
        SignatureError::kNotForCodeSigning);
  m.Add(t, "signer without extended usage", m.Signed("no-usage.exe", m.pe32, noUsage),
        SignatureError::kNotForCodeSigning);
  m.Add(t, "signer key only for encipherment", m.Signed("encipher-only.exe", m.pe32, encipherOnly),
        SignatureError::kNotForCodeSigning);
  // The leaf is requested just as the maker's is; only the authority above it is limited to
  // serverAuth, so usages must hold along the whole chain.
  m.Add(t, "intermediate restricted to servers",
        m.Signed("via-server-ca.exe", m.pe32, viaServerCa, "sha256", {&serverIntermediate}),
        SignatureError::kNotForCodeSigning);
  m.Add(t, "one byte changed after signing", m.Path("changed-byte.exe"), SignatureError::kDigestMismatch);
  m.Add(t, "signature removed", m.Path("removed.exe"), SignatureError::kNoSignature);
  m.Add(t, "never signed", m.pe32, SignatureError::kNoSignature);
  // Re-encoding the signature changes nothing that is signed: the table lies outside the digest.
  m.Add(t, "signature re-encoded", m.Edited("reencoded.exe", makerSigned, [](PKCS7*) {}), SignatureError::kNone);
}

// Signatures whose content or signer information was changed after signing.
void AddContentCases(Maker& m) {
  const fs::path makerSigned = m.Path(std::string(kMakerSigned));
  const std::string c = "content";
  // The image digest inside the signed content changed: the content no longer matches messageDigest.
  m.Add(c, "image digest in the content changed",
        m.Edited("content-digest.exe", makerSigned,
                 [](PKCS7* p7) {
                   // This is the content's raw DER. The image digest is its last element, so
                   // flipping a bit of the last byte leaves all lengths valid and the signature
                   // still decodes.
                   ASN1_STRING* content = p7->d.sign->contents->d.other->value.sequence;
                   unsigned char* data = const_cast<unsigned char*>(ASN1_STRING_get0_data(content));
                   data[ASN1_STRING_length(content) - 1] ^= 1;
                 }),
        SignatureError::kBadSignature);
  // The digest algorithm renamed to SHA-512/224 (one byte of its identifier), which is not accepted.
  m.Add(c, "image digest algorithm not accepted",
        m.Edited("content-algorithm.exe", makerSigned,
                 [](PKCS7* p7) {
                   ASN1_STRING* content = p7->d.sign->contents->d.other->value.sequence;
                   unsigned char* data = const_cast<unsigned char*>(ASN1_STRING_get0_data(content));
                   const unsigned char sha256[] = {0x60, 0x86, 0x48, 0x01, 0x65, 0x03, 0x04, 0x02, 0x01};
                   const int length = ASN1_STRING_length(content);
                   // The bound keeps the nine-byte comparison inside the content. The new
                   // identifier is as long as the old one, so the DER lengths still hold. The edit
                   // also breaks messageDigest, yet kUnsupportedDigest is expected, so the
                   // algorithm has to be judged before the signature.
                   for (int i = 0; i + 9 <= length; ++i) {
                     if (std::equal(sha256, sha256 + 9, data + i)) data[i + 8] = 0x05;
                   }
                 }),
        SignatureError::kUnsupportedDigest);
  // Content of another type than the indirect data of an image.
  m.Add(c, "content of another type",
        m.Edited("content-type.exe", makerSigned,
                 [](PKCS7* p7) {
                   // The structure owns its type object, so the old one is freed before the new
                   // one takes its place. The content bytes themselves stay unchanged.
                   ASN1_OBJECT_free(p7->d.sign->contents->type);
                   p7->d.sign->contents->type = OBJ_txt2obj("1.3.6.1.4.1.311.2.1.5", 1);
                 }),
        SignatureError::kMalformedSignature);
  // Authenticated attributes that name another content type, signed again by the signer's key.
  EVP_PKEY* key = m.MakerLeaf().privateKey();
  const auto resign = [key](PKCS7_SIGNER_INFO* signer) {
    // Freeing the signer info also releases its pkey. The extra reference leaves the cached
    // certificate's key alive for the cases that follow.
    EVP_PKEY_up_ref(key);
    signer->pkey = key;
    Require(PKCS7_SIGNER_INFO_sign(signer) == 1, "signing the attributes again");
  };
  m.Add(c, "content type attribute of plain data",
        m.Edited("content-type-attribute.exe", makerSigned,
                 [&resign](PKCS7* p7) {
                   PKCS7_SIGNER_INFO* signer = sk_PKCS7_SIGNER_INFO_value(p7->d.sign->signer_info, 0);
                   // Adding an attribute of a type already present replaces it, so the signer info
                   // still has just one content type.
                   Require(PKCS7_add_signed_attribute(signer, NID_pkcs9_contentType, V_ASN1_OBJECT,
                                                      OBJ_nid2obj(NID_pkcs7_data)) == 1,
                           "the content type attribute");
                   resign(signer);
                 }),
        SignatureError::kBadSignature);
  // The same re-signing with the attributes unchanged passes, so the content type alone made the difference.
  m.Add(c, "attributes signed again unchanged",
        m.Edited("resigned.exe", makerSigned,
                 [&resign](PKCS7* p7) { resign(sk_PKCS7_SIGNER_INFO_value(p7->d.sign->signer_info, 0)); }),
        SignatureError::kNone);

  // A signer digest of MD5, with the messageDigest attribute made with it and signed again.
  const TestCertificate& rsaMaker = m.Leaf("rsa-maker", {.subject = kMaker, .rsa = true}, m.root);
  // AddTrustCases issued "rsa-maker" already, so Leaf returns that certificate and its key.
  EVP_PKEY* rsaKey = rsaMaker.privateKey();
  // Serves only as input for the two digest cases below and gets no entry of its own.
  const fs::path rsaSigned = m.Signed("rsa-for-md5.exe", m.pe32, rsaMaker);
  // Rebuilds the signer information for another digest: hash the content, replace messageDigest,
  // name the algorithm, then sign. The image digest inside the content is not touched.
  const auto resignWith = [rsaKey](PKCS7* p7, const EVP_MD* digest) {
    PKCS7_SIGNER_INFO* signer = sk_PKCS7_SIGNER_INFO_value(p7->d.sign->signer_info, 0);
    const ASN1_STRING* content = p7->d.sign->contents->d.other->value.sequence;
    const unsigned char* data = ASN1_STRING_get0_data(content);
    long length = 0;
    int tag = 0, xclass = 0;
    const unsigned char* inner = data;
    // messageDigest covers the content without its outer tag and length. ASN1_get_object moves
    // inner past them: for content starting 0x30 0x4C, inner becomes data + 2 and length 76.
    ASN1_get_object(&inner, &length, &tag, &xclass, ASN1_STRING_length(content));
    unsigned char value[EVP_MAX_MD_SIZE];
    unsigned int valueLength = 0;
    Require(EVP_Digest(inner, static_cast<size_t>(length), value, &valueLength, digest, nullptr) == 1, "digest");
    ASN1_OCTET_STRING* messageDigest = ASN1_OCTET_STRING_new();
    ASN1_OCTET_STRING_set(messageDigest, value, static_cast<int>(valueLength));
    // The attribute takes over messageDigest, so it is not freed here.
    Require(PKCS7_add_signed_attribute(signer, NID_pkcs9_messageDigest, V_ASN1_OCTET_STRING, messageDigest) == 1,
            "the message digest attribute");
    // Must come before the signing, since PKCS7_SIGNER_INFO_sign picks its digest from this field.
    X509_ALGOR_set0(signer->digest_alg, OBJ_nid2obj(EVP_MD_get_type(digest)), V_ASN1_NULL, nullptr);
    EVP_PKEY_up_ref(rsaKey);
    signer->pkey = rsaKey;
    // Signing comes last because the signature covers the attributes set above.
    Require(PKCS7_SIGNER_INFO_sign(signer) == 1, "signing again");
  };
  m.Add(c, "signer digest of MD5",
        m.Edited("signer-md5.exe", rsaSigned, [&resignWith](PKCS7* p7) { resignWith(p7, EVP_md5()); }),
        SignatureError::kBadSignature);
  // Made the same way with SHA-384, the signature passes: only the algorithm was refused.
  m.Add(c, "signer digest of SHA-384",
        m.Edited("signer-sha384.exe", rsaSigned, [&resignWith](PKCS7* p7) { resignWith(p7, EVP_sha384()); }),
        SignatureError::kNone);
  m.Add(c, "signer's certificate taken out",
        m.Edited("no-certificate.exe", makerSigned,
                 [](PKCS7* p7) {
                   // This frees the stack with its certificates. The null then keeps PKCS7's own
                   // cleanup from freeing them again, and the optional field is left out of the
                   // encoding.
                   sk_X509_pop_free(p7->d.sign->cert, X509_free);
                   p7->d.sign->cert = nullptr;
                 }),
        SignatureError::kBadSignature);
  m.Add(c, "no signer at all",
        m.Edited("no-signer.exe", makerSigned,
                 [](PKCS7* p7) {
                   sk_PKCS7_SIGNER_INFO_pop_free(p7->d.sign->signer_info, PKCS7_SIGNER_INFO_free);
                   // An empty stack rather than null, because the set of signers is a required
                   // field of signed data even when it has no members.
                   p7->d.sign->signer_info = sk_PKCS7_SIGNER_INFO_new_null();
                 }),
        SignatureError::kBadSignature);
}

// An overlay of several read pieces, with a length that is no multiple of the piece size.
void AddLargeCase(Maker& m) {
  std::vector<uint8_t> bytes = ReadFileBytes(m.pe32);
  // That is 5242893 bytes. The 13 left over remains for any piece size that is a power of two from
  // 16 bytes to 1 MiB.
  const size_t overlay = 5 * 1024 * 1024 + 13;
  // i * 7 alone repeats every 256 bytes. The shifted term changes the pattern each 64 KiB, so byte
  // 0 is 0 and byte 65536 is 1, and pieces read twice or in the wrong order change the digest.
  for (size_t i = 0; i < overlay; ++i) bytes.push_back(static_cast<uint8_t>(i * 7 + (i >> 16)));
  WriteFileBytes(m.Path("large-plain.exe"), bytes);
  m.Add("large", "a 5 MiB overlay", m.Signed("large.exe", m.Path("large-plain.exe"), m.MakerLeaf()),
        SignatureError::kNone);
  // The unsigned input has no entry, so only the signed file stays in the folder.
  fs::remove(m.Path("large-plain.exe"));
}

// Names whose simple display name is known, each on a signer of its own.
void AddNameCases(Maker& m) {
  // The rows fix an order of preference and not of position: a common name wins though it stands
  // last, and the unit beats an organization written before it. The e-mail address is tested only
  // where none of those three is present.
  struct Case {
    const char* name;
    std::vector<std::pair<std::string, std::string>> subject;
    std::string expected;  // UTF-8; empty: no display name
  } cases[] = {
      {"common name first", {{"C", "CN"}, {"O", "Org"}, {"OU", "Unit"}, {"CN", "Common"}}, "Common"},
      {"first of two common names", {{"CN", "First"}, {"CN", "Second"}}, "First"},
      {"unit before organization", {{"O", "Org"}, {"OU", "Unit"}}, "Unit"},
      {"organization", {{"C", "CN"}, {"O", "Lorvane Network Technology"}}, "Lorvane Network Technology"},
      {"e-mail address", {{"L", "Shenzhen"}, {"emailAddress", "sign@lorvane.example"}}, "sign@lorvane.example"},
      {"non-ASCII text", {{"CN", "\xe6\xb7\xb1\xe5\x9c\xb3 Lorvane"}}, "\xe6\xb7\xb1\xe5\x9c\xb3 Lorvane"},
      {"none of the four", {{"C", "CN"}, {"L", "Shenzhen"}}, ""},
  };
  int n = 0;
  for (const Case& c : cases) {
    // Each row needs its own id, since Leaf would answer a repeated name with the earlier row's
    // certificate.
    const std::string id = "name-" + std::to_string(n++);
    const fs::path file = m.Signed(id + ".exe", m.pe32, m.Leaf(id, {c.subject}, m.root));
    // An empty expected name turns into kNameNotFound; otherwise the name goes into the detail
    // field, where the reading test finds it.
    m.Add("names", c.name, file, c.expected.empty() ? SignatureError::kNameNotFound : SignatureError::kNone,
          c.expected);
  }
}

// The maker's signature with an unsigned attribute sized so that its DER is `remainder` bytes longer
// than a multiple of eight: the room the alignment padding gets is then known.
SignedParts SignatureLeaving(Maker& m, size_t remainder) {
  // The remainder is part of the file name, so the two calls do not overwrite each other's file.
  const fs::path file = m.Edited(
      "leaving-" + std::to_string(remainder) + ".exe", m.Path(std::string(kMakerSigned)), [remainder](PKCS7* p7) {
        PKCS7_SIGNER_INFO* signer = sk_PKCS7_SIGNER_INFO_value(p7->d.sign->signer_info, 0);
        // Each further filler byte normally lengthens the DER by one, so sixteen sizes go through
        // the remainders twice, which leaves room for a jump where an enclosing length needs
        // another octet. If size 1 leaves 5 and 3 is wanted, size 7 fits.
        for (int size = 1; size <= 16; ++size) {
          ASN1_OCTET_STRING* filler = ASN1_OCTET_STRING_new();
          const std::vector<unsigned char> bytes(static_cast<size_t>(size), 0x5A);
          ASN1_OCTET_STRING_set(filler, bytes.data(), size);
          // Replaces the filler of the round before, so lengths do not add up, and takes ownership
          // of the new one. Unsigned attributes lie outside what is signed, so the signature still
          // holds.
          PKCS7_add_attribute(signer, NID_pkcs9_unstructuredName, V_ASN1_OCTET_STRING, filler);
          // With a null output i2d_PKCS7 only returns the encoded length.
          if (static_cast<size_t>(i2d_PKCS7(p7, nullptr)) % 8 == remainder) return;
        }
      });
  // Measured again in the written file, because the loop above also ends quietly when no size
  // fits.
  SignedParts parts = SplitAtCertificateTable(file);
  Require(parts.signature.size() % 8 == remainder, "a signature of the length wanted");
  return parts;
}

// Certificate tables of one entry filled by the signature and its padding, and tables that carry
// more. The detail is what `osslsigncode verify` makes of each: it refuses a table of more than one
// entry, but not bytes after the signature's DER inside that entry; "loops" where it runs until it
// is ended.
void AddTableCases(Maker& m) {
  const SignedParts five = SignatureLeaving(m, 3);  // five bytes of padding to the next multiple of eight
  const SignedParts none = SignatureLeaving(m, 0);
  const std::vector<uint8_t>& signature = five.signature;
  // An entry's length counts its own header of 8 bytes: length 4, revision 2, type 2. A signature
  // of 1203 bytes gives 1211, and five bytes of padding bring the table to 1216, a multiple of
  // eight.
  const auto length = static_cast<uint32_t>(8 + signature.size());
  const auto pkcs = kWinCertTypePkcsSignedData;
  std::vector<uint8_t> nonZeroPadding = PaddedSignatureEntry(signature);
  // The last byte of the padded entry is padding and not signature, so the DER itself stays
  // intact.
  nonZeroPadding.back() = 0x01;
  // The signature's own length written in five octets where three suffice.
  Require(signature.at(1) == 0x82, "a signature length in three octets");
  // Drops the first two octets and puts four in their place: 30 82 04 B0 becomes 30 84 00 00 04
  // B0. Both say 1200, but DER allows only the shortest form.
  const std::vector<uint8_t> longForm =
      Joined({0x30, 0x84, 0x00, 0x00}, std::vector<uint8_t>(signature.begin() + 2, signature.end()));
  const auto withPayload = [&m](const std::string& name, UnsignedPayload where) {
    AddUnsignedPayload(m.Path(std::string(kMakerSigned)), m.Path(name), where);
    return m.Path(name);
  };

  const std::string t = "table";
  m.Add(t, "as signed by osslsigncode", m.Path(std::string(kMakerSigned)), SignatureError::kNone, "accepts");
  m.Add(t, "padding counted in the entry's length",
        m.Written("padded.exe", five.image, PaddedSignatureEntry(signature)), SignatureError::kNone, "accepts");
  // Here the entry's length stops at the signature's end, so a reader has to round it up to eight
  // to find the end of the table.
  m.Add(t, "padding after the entry's length",
        m.Written("padded-after.exe", five.image, Joined(CertificateEntry(length, pkcs, signature), Zeros(5))),
        SignatureError::kNone, "accepts");
  m.Add(t, "a signature that needs no padding",
        m.Written("unpadded.exe", none.image, PaddedSignatureEntry(none.signature)), SignatureError::kNone, "accepts");
  m.Add(t, "96 bytes after the signature inside its entry", withPayload("inside.exe", UnsignedPayload::kInsideTheEntry),
        SignatureError::kMalformedSignature, "accepts");
  m.Add(t, "a second entry after the signature", withPayload("after.exe", UnsignedPayload::kEntryAfter),
        SignatureError::kMalformedSignature, "refuses");
  m.Add(t, "an entry before the signature", withPayload("before.exe", UnsignedPayload::kEntryBefore),
        SignatureError::kMalformedSignature, "refuses");
  m.Add(t, "raw bytes after the entry", withPayload("raw.exe", UnsignedPayload::kRawAfter),
        SignatureError::kMalformedSignature, "refuses");
  // The extra bytes are zero like padding, so a check that looked only at their values would let
  // them through.
  m.Add(t, "96 zero bytes after the signature inside its entry",
        m.Written("zeros-inside.exe", five.image, PaddedSignatureEntry(Joined(signature, Zeros(96)))),
        SignatureError::kMalformedSignature, "accepts");
  // Thirteen is the five bytes needed plus eight more. The total stays aligned (8 + 1203 + 13 =
  // 1224), so only the amount of padding is wrong.
  m.Add(t, "eight zero bytes of padding",
        m.Written("eight.exe", five.image, CertificateEntry(length + 13, pkcs, Joined(signature, Zeros(13)))),
        SignatureError::kMalformedSignature, "accepts");
  m.Add(t, "a padding byte that is not zero", m.Written("nonzero.exe", five.image, nonZeroPadding),
        SignatureError::kMalformedSignature, "accepts");
  m.Add(t, "a second copy of the signature's entry",
        m.Written("twice.exe", five.image, Joined(PaddedSignatureEntry(signature), PaddedSignatureEntry(signature))),
        SignatureError::kMalformedSignature, "refuses");
  // The table ends right after the DER, with the five bytes of padding left out: 1211 bytes in the
  // example above.
  m.Add(t, "a table size that is no multiple of eight",
        m.Written("unaligned.exe", five.image, CertificateEntry(length, pkcs, signature)),
        SignatureError::kMalformedSignature, "refuses");
  // The entry ends three bytes before its DER does. Its length is a multiple of eight by itself
  // (1208 in the example), so alignment is not what gives it away.
  m.Add(t, "an entry length short of its signature",
        m.Written("short-entry.exe", five.image, CertificateEntry(length - 3, pkcs, Joined(signature, Zeros(5)))),
        SignatureError::kMalformedSignature, "refuses");
  m.Add(t, "a signature length not in its shortest form",
        m.Written("long-form.exe", five.image, PaddedSignatureEntry(longForm)), SignatureError::kMalformedSignature,
        "accepts");
  // Four bytes could hold an entry's length field but not the rest of its header.
  m.Add(t, "a table shorter than an entry's header", m.Written("tiny-table.exe", five.image, Zeros(4)),
        SignatureError::kMalformedSignature, "loops");
}

// The maker's signer information with another serial number, which matches no certificate.
void AddOtherSerialSigner(Maker& m) {
  const SignedParts parts = SplitAtCertificateTable(m.Path(std::string(kMakerSigned)));
  // d2i_PKCS7 moves the pointer it is given, so it works on a separate cursor.
  const unsigned char* cursor = parts.signature.data();
  PKCS7* pkcs7 = d2i_PKCS7(nullptr, &cursor, static_cast<long>(parts.signature.size()));
  Require(pkcs7 != nullptr, "decoding the maker's signature");
  PKCS7_SIGNER_INFO* signer = sk_PKCS7_SIGNER_INFO_value(pkcs7->d.sign->signer_info, 0);
  // The issuer name stays the same, so a lookup by issuer and serial fails on the number alone.
  ASN1_INTEGER_set(signer->issuer_and_serial->serial, 12345);
  // Starting from null makes the encoder allocate the buffer, which is why OPENSSL_free releases
  // it below.
  unsigned char* der = nullptr;
  const int size = i2d_PKCS7_SIGNER_INFO(signer, &der);
  // signer belongs to pkcs7 and must not be used from here on; der is a buffer of its own and
  // outlives it.
  PKCS7_free(pkcs7);
  Require(size > 0, "encoding the signer information");
  WriteFileBytes(m.Path(std::string(kOtherSerialSigner)), std::vector<uint8_t>(der, der + size));
  OPENSSL_free(der);
}

// A root that no store or bundle holds, and the maker's file signed under it.
void AddLateRoot(Maker& m) {
  const TestCertificate late = m.Issue("late-root", {{{"CN", "Vesk Late Root"}}, true, ""}, nullptr);
  WriteFileBytes(m.Path(std::string(kLateRoot)), CertificateDer(late));
  // No entry is added, because the verdict depends on whether the root has been trusted by then
  // and an entry holds just one.
  m.Signed(std::string(kLateSigned), m.pe32, m.Leaf("late-maker", {kMaker}, late));
}

// A byte in the middle of the first section's bytes of a PE file: inside what the signature's
// digest covers, and outside the headers, so that the file still reads as a program.
size_t FirstSectionMiddle(const std::vector<uint8_t>& image) {
  // Puts four bytes together in little-endian order, as PE files store them. Each read is checked
  // first, so a file that is too short throws instead of being read past its end.
  const auto read32 = [&image](size_t at) {
    Require(at + 4 <= image.size(), "a PE header");
    return static_cast<uint32_t>(image[at] | image[at + 1] << 8 | image[at + 2] << 16 | image[at + 3] << 24);
  };
  // The DOS header holds the file offset of the PE signature at 0x3C.
  const size_t header = read32(0x3C);
  // The optional header's size is a 16-bit field, 4 bytes of signature plus 16 into the file
  // header; the mask drops the field behind it.
  const size_t optionalSize = read32(header + 20) & 0xFFFF;
  // The section table follows the signature (4), the file header (20) and the optional header.
  // With header at 0x80 and an optional size of 0xF0 it starts at 0x188.
  const size_t section = header + 24 + optionalSize;
  // Offsets 16 and 20 of a section header give the size of its bytes in the file and where they
  // start.
  const size_t size = read32(section + 16);
  const size_t start = read32(section + 20);
  Require(size > 0 && start + size <= image.size(), "a first section with bytes");
  // For a start of 0x400 and a size of 0x200 this is 0x500.
  return start + size / 2;
}

// One program in the forms the upgrader meets in a download: signed by the maker, by another
// publisher, by the maker under a root nobody trusts, by the maker with a certificate that may not
// sign code, changed after the maker signed it, and as built.
void AddProgramCases(Maker& m, const fs::path& program) {
  const fs::path plain = m.Path(std::string(kProgramUnsigned));
  // Works on a copy in the folder, so the given program is only read, and the copy doubles as the
  // unsigned case.
  fs::copy_file(program, plain);
  const fs::path makerSigned = m.Signed(std::string(kProgramMakerSigned), plain, m.MakerLeaf());
  std::vector<uint8_t> bytes = ReadFileBytes(makerSigned);
  // The change comes after signing and keeps the signature in place, so the digest is what no
  // longer fits.
  bytes.at(FirstSectionMiddle(bytes)) ^= 0x01;
  WriteFileBytes(m.Path(std::string(kProgramTampered)), bytes);

  const std::string p = "program";
  m.Add(p, "signed by the maker", makerSigned, SignatureError::kNone);
  // kNone again, as in the trust group: telling the two publishers apart is left to whoever reads
  // the name.
  m.Add(p, "signed by another publisher",
        m.Signed(std::string(kProgramOtherPublisher), plain, m.Leaf("other", {{{"CN", "Other Software Ltd"}}}, m.root)),
        SignatureError::kNone);
  m.Add(p, "signed by the maker under an untrusted root",
        m.Signed(std::string(kProgramUntrustedRoot), plain, m.Leaf("untrusted-maker", {kMaker}, m.untrustedRoot)),
        SignatureError::kUntrustedChain);
  // Only the requested usage differs from the maker's own certificate; subject and root are the
  // same.
  m.Add(p, "signed by the maker without the code-signing usage",
        m.Signed(std::string(kProgramNoUsage), plain, m.Leaf("no-usage-maker", {kMaker, false, ""}, m.root)),
        SignatureError::kNotForCodeSigning);
  m.Add(p, "one byte changed after signing", m.Path(std::string(kProgramTampered)), SignatureError::kDigestMismatch);
  m.Add(p, "never signed", plain, SignatureError::kNoSignature);
}

}  // namespace

// The folder also gets the roots, the bundle and the two plain executables from Maker's
// constructor, but the list holds only the program group.
void MakeProgramCatalogue(const fs::path& folder, const fs::path& program) {
  Maker maker(folder, CatalogueKeys::kRsaOnly);
  AddProgramCases(maker, program);
  maker.WriteList();
}

void MakeSigningCatalogue(const fs::path& folder, CatalogueKeys keys) {
  Maker maker(folder, keys);
  AddTrustCases(maker);
  AddContentCases(maker);
  AddLargeCase(maker);
  AddNameCases(maker);
  AddTableCases(maker);
  AddOtherSerialSigner(maker);
  AddLateRoot(maker);
  // Written last, so a folder whose making failed earlier has no list. SigningCatalogue then
  // reports ok() as false, and the signing-catalogue program refuses to reuse that folder while
  // files are in it.
  maker.WriteList();
}

}  // namespace testsupport
