#pragma once
// The names of the Cross Industry Invoice that both its writer and its reader use.
#include <utility>

namespace pelmar::cii {

inline constexpr const char* kRsm = "urn:un:unece:uncefact:data:standard:CrossIndustryInvoice:100";
inline constexpr const char* kRam =
    "urn:un:unece:uncefact:data:standard:ReusableAggregateBusinessInformationEntity:100";
inline constexpr const char* kUdt = "urn:un:unece:uncefact:data:standard:UnqualifiedDataType:100";
inline constexpr const char* kQdt = "urn:un:unece:uncefact:data:standard:QualifiedDataType:100";

inline constexpr std::pair<const char*, const char*> kNamespaces[] = {
    {"rsm", kRsm}, {"ram", kRam}, {"udt", kUdt}, {"qdt", kQdt}};

// UNTDID 1001 document types.
inline constexpr const char* kInvoiceType = "380";
inline constexpr const char* kCreditNoteType = "381";
inline constexpr const char* kDepositType = "386";

// The EN 16931 profile's guideline identifier, as Factur-X names it.
inline constexpr const char* kEn16931Guideline = "urn:cen.eu:en16931:2017";

}  // namespace pelmar::cii
