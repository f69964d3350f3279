/*
 * Seeds the hospital organisation's demo tariff list, then runs the invoice, payment and episode
 * demo seeds in that order on the same connection.
 */
#include "core/hospital_profile.hpp"
#include "modules/billing/billing_actions.hpp"
#include "modules/billing/billing_module.hpp"

namespace vhms::billing {
namespace {

struct DemoTariff {
    const char* code;
    const char* name;
    const char* category;
    // Kept as text and cast to numeric in the insert.
    const char* price;
    const char* unit;
    // A null pointer is stored as NULL.
    const char* description;
    // False stores the tariff as archived.
    bool active;
};

// One of every category; the first shares its name with a default service of the counter (its
// price then takes that entry's place), the last is archived.
constexpr DemoTariff kTariffs[] = {
    {"SRV-CON-0001", "General OPD Consultation", "CONSULTATION", "600", "Per Visit", "Medical Officer OPD, hospital rate", true},
    {"SRV-CON-0002", "Night Emergency Consultation", "CONSULTATION", "700", "Per Visit", "Doctor's visit between 10 pm and 8 am", true},
    {"SRV-IPD-0001", "General Ward Bed Charge (Daily)", "IPD_BED", "900", "Per Day", "Bed, linen and nursing care", true},
    {"SRV-ADM-0001", "Admission & Registration Fee", "ADMISSION", "300", "Per Admission", "File opening and admission card", true},
    {"SRV-CRI-0001", "ICU Ventilator Support (Daily)", "CRITICAL_CARE", "5000", "Per Day", "Mechanical ventilation with monitoring", true},
    {"SRV-OTS-0001", "Major OT Charge", "OT_SURGERY", "7000", "Per Operation", "Theatre, instruments and recovery room", true},
    {"SRV-PRO-0001", "Nebulization", "PROCEDURE", "150", "Per Dose", nullptr, true},
    {"SRV-PRO-0002", "Wound Dressing (Small)", "PROCEDURE", "250", "Per Service", "Ward dressing up to 5 cm", true},
    {"SRV-MIS-0001", "Medical Certificate Issuance", "MISC", "200", "Per Certificate", nullptr, true},
    {"SRV-MIS-0002", "Patient Registration Card (Old Format)", "MISC", "50", "Per Service", "Replaced by the digital card", false},
};

}  // namespace

void seed_billing_demo(db::Connection& owner) {
    // ON CONFLICT on organisation and service code skips tariffs already present, so a rerun
    // leaves existing rows, edited prices included, unchanged.
    for (const auto& t : kTariffs)
        owner.exec(
            "INSERT INTO hospital_service_tariffs (organization_id, service_code, service_name, category, price, unit, "
            " description, is_active) VALUES ($1, $2, $3, $4, $5::numeric, $6, $7, $8) "
            "ON CONFLICT (organization_id, service_code) DO NOTHING",
            db::Params(hospital_organization_id(), t.code, t.name, t.category, t.price, t.unit,
                       t.description ? std::optional<std::string>(t.description) : std::nullopt, t.active));
    seed_invoice_demo(owner);
    seed_payment_demo(owner);
    seed_episode_demo(owner);
}

}  // namespace vhms::billing
