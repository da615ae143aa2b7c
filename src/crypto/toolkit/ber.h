// ASN.1 BER/DER through templates: constant arrays that describe a structure element by
// element and tie each element to a value slot and the codec that converts its contents.
// One recursive decoder reads a structure into the slots; one walk collects the slots into an
// element list that is measured once and written backwards, so headers follow their contents.
#pragma once

#include <cstdint>

#include "crypto/toolkit/types.h"

// Kind word of a template element.
inline constexpr uint64_t kTkBerPreEncoded = 0x100;  // encoder only: bytes written as they are
inline constexpr uint64_t kTkBerAny = 0x102;         // whatever element stands there
inline constexpr uint64_t kTkBerEnd = 0x103;         // end of a constructed element's children
inline constexpr uint64_t kTkBerOptional = 0x200;
inline constexpr uint64_t kTkBerRepeated = 0x400;   // SEQUENCE OF, SET OF
inline constexpr uint64_t kTkBerPiecewise = 0x800;  // contents may arrive in pieces
inline constexpr uint64_t kTkBerChildren = 0x1000;  // implicitly tagged constructed type
inline constexpr uint64_t kTkBerSortedSet = 0x3020;
inline constexpr uint64_t kTkBerIndefinite = 0x4000;  // on a child: parent written indefinite
inline constexpr uint64_t kTkBerStreamed = 0x8000;    // read from a streaming input as a whole

// An element as the decoder hands it to a decode function.
struct TkBerElement {
  uint32_t identifier;  // plus kTkBerPiecewise while more pieces follow
  const uint8_t* afterIdentifier;
  const uint8_t* content;
  uint32_t contentLength;
  const uint8_t* start;
  uint32_t totalLength;
};

struct TkBerEncoder;

// Template functions answer statuses (their codec's code mapped with TkBerStatus).
using TkBerDecodeFn = uint32_t (*)(const TkBerElement* element, void* slot);
using TkBerEncodeFn = uint32_t (*)(TkBerEncoder* encoder, uint32_t tag, const uint8_t* tag_bytes,
                                   void* slot);

struct TkBerTemplate {
  uint64_t kind;
  TkBerDecodeFn decode;
  TkBerEncodeFn encode;
  uint64_t slot;     // index into the caller's value slots; slot 0 is left null
  const char* name;  // for the error path only
};

struct TkBerBits {
  uint8_t* bytes;
  uint32_t length;
  uint32_t unused;  // unused bits in the last byte
};

struct TkBerReader;
struct TkBerReaderOps {
  const void* reserved;
  // Reads up to room bytes into destination and stores how many came; 0 means end of input.
  uint32_t (*read)(TkBerReader* reader, uint8_t* destination, uint32_t* count, uint32_t room);
};
struct TkBerReader {
  const TkBerReaderOps* ops;
};

struct TkBerWriter;
struct TkBerWriterOps {
  uint32_t (*write)(TkBerWriter* writer, const uint8_t* bytes, uint32_t length);
};
struct TkBerWriter {
  const TkBerWriterOps* ops;
};

// The decoder's streaming input.
struct TkBerInput {
  uint8_t* buffer;
  uint32_t endOfInput;
  uint32_t capacity;
  uint32_t filled;
  uint32_t consumed;  // read position in the buffer; back to 0 on each refill
  TkBerReader* reader;
  // The longest element the caller accepts whole; 0 takes kTkBerDefaultInputLimit. The buffer
  // grows towards an element's length only as its bytes arrive.
  uint32_t limit;
};

inline constexpr uint32_t kTkBerDefaultInputLimit = 16u << 20;

struct TkBerCopyEntry {
  void* block;
  uint32_t size;
  TkFreeFn free;  // always null
};

struct TkBerCopyList {
  uint32_t count;
  uint32_t capacity;
  TkBerCopyEntry* entries;
};

// One collected element: contents, tag-number bytes for the high-tag form, and the tag word
// (identifier octet or a special value, plus the piece and list marks below).
struct TkBerEncElement {
  const uint8_t* content;
  uint32_t length;
  const uint8_t* tagBytes;
  uint32_t tag;
};

inline constexpr uint32_t kTkBerTagPreEncoded = 256;
inline constexpr uint32_t kTkBerTagEnd = 259;
inline constexpr uint32_t kTkBerTagPiece = 0x800;   // a further piece of the same contents
inline constexpr uint32_t kTkBerTagOpen = 0x10000;  // opens a constructed element
inline constexpr uint32_t kTkBerTagSort = 0x20000;  // on an end entry: children sorted (SET)

struct TkBerEncoder {
  TkBerCopyList* copies;
  uint32_t count;
  uint32_t capacity;
  TkBerEncElement** elements;
  uint32_t outSize;
  uint32_t depth;  // nesting of the template walk; the outermost call writes the result
  uint8_t* out;
  char* errorPath;
  TkBerWriter* writer;
};

// Headers, lengths and the decoder.
uint32_t TkBerReadTagLength(uint32_t* total, uint32_t* identifier, uint32_t* extra_id_bytes,
                            TkItem* content, const uint8_t* data, uint32_t available);
uint32_t TkBerIndefiniteLength(uint32_t* total, const uint8_t* data, uint32_t available);
uint32_t TkBerDecode(const TkBerTemplate* element, uint32_t flags, const uint8_t* data,
                     uint32_t available, TkBerInput* input, uint32_t* consumed, void** slots,
                     char** error_path);
uint32_t TkBerDecodeTemplate(const TkBerTemplate* element, uint32_t flags, const uint8_t* data,
                             uint32_t length, uint32_t* consumed, void** slots);
uint32_t TkBerTemplateSpan(const TkBerTemplate* element);

// The error path: names of failing template elements, outermost first.
uint32_t TkBerErrorPath(uint32_t code, const TkBerTemplate* element, char** path,
                        const uint32_t* index, char** out_path);
void TkBerDropPathHead(char** path);

TkStatus TkBerStatus(uint32_t code);
uint32_t TkBerToInternal(uint32_t code);

// Streaming input.
uint32_t TkBerInputFill(TkBerInput* input, uint8_t** position, uint32_t* available);
uint32_t TkBerInputGrow(TkBerInput* input, uint8_t** position, uint32_t* length, uint32_t needed);
void TkBerInputFree(TkBerInput* input);

// The encoder.
uint32_t TkBerEncoderInit(TkBerEncoder* encoder, TkBerWriter* writer);
void TkBerEncoderFree(TkBerEncoder* encoder);
uint32_t TkBerAddElement(TkBerEncoder* encoder, uint32_t tag, const uint8_t* tag_bytes,
                         const uint8_t* contents, uint32_t length);
uint32_t TkBerAddCopiedElement(TkBerEncoder* encoder, uint32_t tag, const uint8_t* tag_bytes,
                               const uint8_t* contents, uint32_t length);
uint32_t TkBerWriteHeader(uint8_t* out, uint32_t* total, uint32_t buffer_size, uint32_t identifier,
                          const uint8_t* tag_bytes, const uint8_t* contents,
                          uint32_t content_length);
uint32_t TkBerOpenConstructed(TkBerEncoder* encoder, uint32_t tag, const TkBerTemplate* element);
uint32_t TkBerEncodeElement(TkBerEncoder* encoder, const TkBerTemplate* element, void** slots,
                            const TkBerTemplate** next);
uint32_t TkBerMeasure(TkBerEncoder* encoder, uint32_t first, uint32_t* total, uint32_t* used);
void TkBerWrite(TkBerEncoder* encoder, uint8_t* out, uint32_t* written, uint32_t end,
                uint32_t* used, uint32_t last);
// Encodes the slots into a fresh block in *out, which the caller releases with TkFree.
TkStatus TkBerEncodeTemplate(const TkBerTemplate* element, uint32_t flags, void** slots,
                             TkItem* out);
uint32_t TkBerOutputSink(TkBerWriter* sink, const uint8_t* bytes, uint32_t length);

// The copy list: owned copies of contents a codec had to transform.
uint32_t TkBerCopyListCreate(TkBerCopyList** list);
uint32_t TkBerCopyListAlloc(TkBerCopyList* list, void** block, uint32_t size);
uint32_t TkBerCopyListDup(TkBerCopyList* list, void** block, const void* source, uint32_t size);
void TkBerCopyListReset(TkBerCopyList* list, bool wipe);
void TkBerCopyListFree(TkBerCopyList* list);

// Value codecs (codes of the codec) and the template functions over them (statuses).
uint32_t TkBerDecodeRaw(const TkBerElement* element, TkItem* item);
uint32_t TkBerEncodeItem(TkBerEncoder* encoder, uint32_t tag, const uint8_t* tag_bytes,
                         const TkItem* item);
uint32_t TkBerDecodeBitString(const TkBerElement* element, TkBerBits* bits);
uint32_t TkBerEncodeBitString(TkBerEncoder* encoder, uint32_t tag, const uint8_t* tag_bytes,
                              const TkBerBits* bits);
uint32_t TkBerDecodeUnsigned(const TkBerElement* element, TkItem* item);
uint32_t TkBerEncodeUnsigned(TkBerEncoder* encoder, uint32_t tag, const uint8_t* tag_bytes,
                             const TkItem* item);
uint32_t TkBerDecodeUint16(const TkBerElement* element, uint16_t* value);
uint32_t TkBerEncodeUint16(TkBerEncoder* encoder, uint32_t tag, const uint8_t* tag_bytes,
                           const uint16_t* value);
uint32_t TkBerCheckUint16(const TkBerElement* element, const uint16_t* expected);

uint32_t TkBerGetRaw(const TkBerElement* element, void* slot);
uint32_t TkBerPutItem(TkBerEncoder* encoder, uint32_t tag, const uint8_t* tag_bytes, void* slot);
uint32_t TkBerGetUnsigned(const TkBerElement* element, void* slot);
uint32_t TkBerPutUnsigned(TkBerEncoder* encoder, uint32_t tag, const uint8_t* tag_bytes,
                          void* slot);
uint32_t TkBerGetUint16(const TkBerElement* element, void* slot);
uint32_t TkBerPutUint16(TkBerEncoder* encoder, uint32_t tag, const uint8_t* tag_bytes, void* slot);
uint32_t TkBerCheckVersion(const TkBerElement* element, void* slot);
uint32_t TkBerGetBitString(const TkBerElement* element, void* slot);
uint32_t TkBerPutBitString(TkBerEncoder* encoder, uint32_t tag, const uint8_t* tag_bytes,
                           void* slot);

// The system's templates.
extern const TkBerTemplate kTkBerRsaPrivateKey[];
extern const TkBerTemplate kTkBerOtherPrimeInfo[];
extern const TkBerTemplate kTkBerRsaPublicKey[];
extern const TkBerTemplate kTkBerSubjectPublicKeyInfo[];
extern const TkBerTemplate kTkBerPrivateKeyInfo[];
extern const TkBerTemplate kTkBerAlgorithmIdentifier[];
extern const TkBerTemplate kTkBerRsaesOaepParams[];

// The key wrappers; decoded items point into the input.
TkStatus TkBerDecodeSubjectPublicKeyInfo(TkItem* algorithm, TkItem* parameters, TkItem* key_bits,
                                         const TkItem* input);
TkStatus TkBerDecodePrivateKeyInfo(TkItem* algorithm, TkItem* parameters, TkItem* private_key,
                                   const TkItem* input);
TkStatus TkBerEncodeSubjectPublicKeyInfo(TkItem* out, const TkItem* algorithm,
                                         const TkItem* parameters, const TkItem* key_bits);
TkStatus TkBerEncodePrivateKeyInfo(TkItem* out, const TkItem* algorithm, const TkItem* parameters,
                                   const TkItem* private_key);
uint32_t TkItemEqual(const TkItem* a, const TkItem* b);
