// VST3 object model on Linux x86-64: results, 16-byte IDs and FUnknown.
//
// Interfaces are declared as C function tables: a face is the address of a word
// that holds the table's address, and every method takes the face first.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace tovrak::abi {

using tresult = int32_t;
using TBool = uint8_t;
using TUID = char[16];

// Success and a yes answer share the value 0, so a caller cannot tell them apart by value. Only
// kResultFalse (1) reports a no.
inline constexpr tresult kResultOk = 0;
inline constexpr tresult kResultTrue = 0;
inline constexpr tresult kResultFalse = 1;
inline constexpr tresult kInvalidArgument = 2;
inline constexpr tresult kNotImplemented = 3;
inline constexpr tresult kInternalError = 4;
inline constexpr tresult kNotInitialized = 5;
inline constexpr tresult kOutOfMemory = 6;
// The only negative code here. In the bridge, queryInterface and createInstance return it when no
// face matches the requested ID.
inline constexpr tresult kNoInterface = -1;

// IDs are 16 bytes in memory order (the non-COM byte order of Linux builds):
// the 32 hex digits of l1-l2-l3-l4 read left to right in pairs.
using IID = uint8_t[16];

// Returns false when either pointer is null instead of comparing, so a null ID never matches
// anything. Otherwise it compares exactly 16 bytes, so both sides must have 16 readable bytes.
inline bool SameID(const void* a, const void* b) { return a && b && std::memcmp(a, b, 16) == 0; }

// Each 32-bit word is written high byte first, whatever the host's byte order. For example, l1 =
// 0x11223344 yields the bytes 0x11, 0x22, 0x33, 0x44. The uint8_t cast keeps only the low 8 bits
// after each shift.
#define TOVRAK_IID(name, l1, l2, l3, l4)                                                              \
  inline constexpr uint8_t name[16] = {                                                                \
      uint8_t((l1) >> 24), uint8_t((l1) >> 16), uint8_t((l1) >> 8), uint8_t(l1),                       \
      uint8_t((l2) >> 24), uint8_t((l2) >> 16), uint8_t((l2) >> 8), uint8_t(l2),                       \
      uint8_t((l3) >> 24), uint8_t((l3) >> 16), uint8_t((l3) >> 8), uint8_t(l3),                       \
      uint8_t((l4) >> 24), uint8_t((l4) >> 16), uint8_t((l4) >> 8), uint8_t(l4)}

// queryInterface implementations compare requested IDs against these arrays with SameID, byte for
// byte. A single wrong digit leaves that interface unreachable.
TOVRAK_IID(kIID_FUnknown, 0x00000000u, 0x00000000u, 0xC0000000u, 0x00000046u);
TOVRAK_IID(kIID_IPluginBase, 0x22888DDBu, 0x156E45AEu, 0x8358B348u, 0x08190625u);
TOVRAK_IID(kIID_IPluginFactory, 0x7A4D811Cu, 0x52114A1Fu, 0xAED9D2EEu, 0x0B43BF9Fu);
TOVRAK_IID(kIID_IPluginFactory2, 0x0007B650u, 0xF24B4C0Bu, 0xA464EDB9u, 0xF00B2ABBu);
TOVRAK_IID(kIID_IPluginFactory3, 0x4555A2ABu, 0xC1234E57u, 0x9B122910u, 0x36878931u);
TOVRAK_IID(kIID_IComponent, 0xE831FF31u, 0xF2D54301u, 0x928EBBEEu, 0x25697802u);
TOVRAK_IID(kIID_IAudioProcessor, 0x42043F99u, 0xB7DA453Cu, 0xA569E79Du, 0x9AAEC33Du);
TOVRAK_IID(kIID_IEditController, 0xDCD7BBE3u, 0x7742448Du, 0xA874AACCu, 0x979C759Eu);
TOVRAK_IID(kIID_IMidiMapping, 0xDF0FF9F7u, 0x49B74669u, 0xB63AB732u, 0x7ADBF5E5u);
TOVRAK_IID(kIID_IUnitInfo, 0x3D4BD6B5u, 0x913A4FD2u, 0xA886E768u, 0xA5EB92C1u);
TOVRAK_IID(kIID_IConnectionPoint, 0x70A4156Fu, 0x6E6E4026u, 0x989148BFu, 0xAA60D8D1u);
TOVRAK_IID(kIID_IProcessContextRequirements, 0x2A654303u, 0xEF764E3Du, 0x95B5FE83u, 0x730EF6D0u);
TOVRAK_IID(kIID_IAudioPresentationLatency, 0x309ECE78u, 0xEB7D4FAEu, 0x8B2225D9u, 0x09FD08B6u);
TOVRAK_IID(kIID_IEditController2, 0x7F4EFE59u, 0xF3204967u, 0xAC27A3AEu, 0xAFB63038u);
TOVRAK_IID(kIID_IComponentHandler, 0x93A0BEA3u, 0x0BD045DBu, 0x8E890B0Cu, 0xC1E46AC6u);
TOVRAK_IID(kIID_IComponentHandler2, 0xF040B4B3u, 0xA36045ECu, 0xABCDC045u, 0xB4D5A2CCu);
TOVRAK_IID(kIID_IBStream, 0xC3BF6EA2u, 0x30994752u, 0x9B6BF990u, 0x1EE33E9Bu);
TOVRAK_IID(kIID_IPlugView, 0x5BC32507u, 0xD06049EAu, 0xA6151B52u, 0x2B755B29u);
TOVRAK_IID(kIID_IPlugViewContentScaleSupport, 0x65ED9690u, 0x8AC44525u, 0x8AADEF7Au, 0x72EA703Fu);
TOVRAK_IID(kIID_IPlugFrame, 0x367FAF01u, 0xAFA94693u, 0x8D4DA2A0u, 0xED0882A3u);
TOVRAK_IID(kIID_IRunLoop, 0x18C35366u, 0x97764F1Au, 0x9C5B8385u, 0x7A871389u);
TOVRAK_IID(kIID_ITimerHandler, 0x10BDD94Fu, 0x41424774u, 0x821FAD8Fu, 0xECA72CA9u);
TOVRAK_IID(kIID_IEventHandler, 0x561E65C9u, 0x13A0496Fu, 0x813A2C35u, 0x654D7983u);
TOVRAK_IID(kIID_IParameterChanges, 0xA4779663u, 0x0BB64A56u, 0xB44384A8u, 0x466FEB9Du);
TOVRAK_IID(kIID_IParamValueQueue, 0x01263A18u, 0xED074F6Fu, 0x98C9D356u, 0x4686F9BAu);
TOVRAK_IID(kIID_IEventList, 0x3A2C4214u, 0x346349FEu, 0xB2C4F397u, 0xB9695A44u);

#undef TOVRAK_IID

// FUnknown's slots begin every table.
struct FUnknownVtbl {
  // These three slots open every table. In the bridge, queryInterface adds a reference before it
  // writes *obj, and addRef and release return the new count.
  tresult (*queryInterface)(void* self, const char* iid, void** obj);
  uint32_t (*addRef)(void* self);
  uint32_t (*release)(void* self);
};

// A face is the address of a struct whose first word is the table pointer. Any face can therefore
// be cast to FUnknown to reach these three slots.
struct FUnknown {
  const FUnknownVtbl* lpVtbl;
};

// Three 8-byte pointers make 24 bytes, with release at 16. Every table embeds FUnknownVtbl first,
// so its own slots start at offset 24.
static_assert(sizeof(FUnknownVtbl) == 24);
static_assert(offsetof(FUnknownVtbl, release) == 16);

}  // namespace tovrak::abi
