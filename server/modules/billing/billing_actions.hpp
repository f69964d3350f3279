#pragma once
#include "access/action_registry.hpp"
#include "core/db/pg.hpp"

namespace vhms::billing {

void register_tariff_actions(ActionRegistry& registry);
void register_invoice_actions(ActionRegistry& registry);
void register_cashier_authorization_actions(ActionRegistry& registry);
void register_payment_actions(ActionRegistry& registry);
// A patient's invoices in the patient record (Patient 360 and the directory's Invoices tab).
void register_invoice_patient_section();
// The intake dossier's five newest invoices.
void register_dossier_invoices();
void register_episode_actions(ActionRegistry& registry);

// Invoices of the demo patients in every status, with their entries; repeatable.
void seed_invoice_demo(db::Connection& owner);
// Today's payments in several channels and gateway intents of each provider and status;
// repeatable.
void seed_payment_demo(db::Connection& owner);
// An inpatient's open episode with bed days, a lab order and an extra service; once only.
void seed_episode_demo(db::Connection& owner);

}  // namespace vhms::billing
