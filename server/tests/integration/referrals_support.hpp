#pragma once
#include "integration/invoices_support.hpp"

namespace vhms::test {

// The invoices' fixture with the administrator as the manager (who registers, approves and pays
// partners) and helpers to register a partner, attribute a patient and read commissions.
class ReferralFixture : public InvoiceFixture {
protected:
    void SetUp() override {
        InvoiceFixture::SetUp();
        if (IsSkipped()) return;
        manager = admin;
    }

    Json register_partner(const std::string& name, std::optional<double> rate = std::nullopt,
                          const std::string& type = "COMMUNITY_PC", bool eligible = true) const {
        Json a = {{"fullName", name}, {"phone", "01712000000"}, {"agentType", type}, {"isCommissionEligible", eligible}};
        if (rate) a["commissionRatePercent"] = *rate;
        return call("createReferralAgentAction", a, manager);
    }

    std::string partner(const std::string& name, double rate = 10, bool eligible = true) const {
        const Json r = register_partner(name, rate, "COMMUNITY_PC", eligible);
        EXPECT_EQ(r["success"], true) << r;
        return r["data"]["id"].get<std::string>();
    }

    // An invoice for `patient` crediting `agent` (the patient's attribution when empty).
    Json issue_referred(const std::string& agent, Json items, double discount = 0,
                        std::optional<double> rate = std::nullopt, const std::string& visit = "") const {
        Json a = invoice_args(std::move(items), discount);
        a.erase("noReferral");
        if (!agent.empty()) a["referralAgentId"] = agent;
        if (rate) a["referralCommissionRate"] = *rate;
        if (!visit.empty()) a["visitId"] = visit;
        return call("createInvoiceAction", a);
    }

    // The commission row of an invoice, as the ledger tab lists it.
    Json commission_of(const std::string& invoice_id) const {
        for (const Json& c : ok("getReferralCommissionsAction", {{"limit", 500}}, manager))
            if (c["invoice_id"] == invoice_id) return c;
        return nullptr;
    }

    std::string commission_id(const std::string& invoice_id) const {
        const Json c = commission_of(invoice_id);
        return c.is_null() ? "" : c["id"].get<std::string>();
    }

    Json agent(const std::string& id) const {
        return ok("getReferralAgentByIdAction", {{"agentId", id}}, manager)["agent"];
    }

    // "earned/settled" as the agent's running totals stand.
    std::string agent_totals(const std::string& id) const {
        return text("SELECT total_commission_earned || '/' || total_commission_settled FROM referral_agents "
                    "WHERE id = $1",
                    db::Params(id));
    }

    std::string manager;
};

}  // namespace vhms::test
