/*
 * Test fixture for the laboratory, built on CatalogueFixture. Its helpers run against the real
 * service and its database. Patients, doctors and test ids are inserted or looked up directly with
 * SQL. Orders are placed, listed, collected and delivered through the service's actions. Ordering
 * uses the administrator's token by default and the other actions use the lab technologist's
 * token, which SetUp gets only after the base fixture has set up and did not skip. status_of reads
 * back an order's stored status together with its items' statuses.
 */
#pragma once
#include <string>
#include <vector>

#include "integration/catalogue_support.hpp"

namespace vhms::test {

// The laboratory over the real service: the hospital's official tests, an administrator (who
// orders), a lab technologist (who collects and hands over) and patients made to measure.
class LabFixture : public CatalogueFixture {
protected:
    void SetUp() override {
        CatalogueFixture::SetUp();
        // When the base fixture skipped, svc cannot be relied on, so no token is requested.
        if (IsSkipped()) return;
        lab = svc->staff_token("lab_technologist");
    }

    std::string add_patient(const std::string& name, const std::string& org = hospital_organization_id(),
                            const std::string& gender = "MALE") {
        // The random eight-character suffix gives each call a different patient_code, so one test
        // can add many patients.
        return scalar("INSERT INTO patients (organization_id, patient_code, full_name, gender, phone) "
                      "VALUES ($1, 'P-LAB-' || substr(md5(random()::text), 1, 8), $2, $3, '01711000000') RETURNING id",
                      db::Params(org, name, gender));
    }
    std::string add_doctor(const std::string& name, const std::string& org = hospital_organization_id()) {
        return scalar("INSERT INTO doctors (organization_id, full_name, specialization, bmdc_reg_number) "
                      "VALUES ($1, $2, 'Pathology', 'A-' || floor(random() * 100000)::int) RETURNING id",
                      db::Params(org, name));
    }
    std::string test_id(const std::string& code, const std::string& org = hospital_organization_id()) const {
        return scalar("SELECT id FROM diagnostic_tests WHERE organization_id = $1 AND test_code = $2", db::Params(org, code));
    }
    Json test_ids(const std::vector<std::string>& codes) const {
        Json ids = Json::array();
        for (const auto& c : codes) ids.push_back(test_id(c));
        return ids;
    }

    Json create_order(const Json& args, const std::string& token = "") const {
        // An empty token falls back to the administrator, who is the one that orders.
        return call("createDiagnosticOrderAction", args, token.empty() ? admin : token);
    }
    // A placed order's id; the test fails when it could not be placed.
    std::string order_for(const std::string& patient, const std::vector<std::string>& codes) const {
        const Json r = create_order({{"patientId", patient}, {"testIds", test_ids(codes)}});
        EXPECT_EQ(r["success"], true) << r;
        // Yields an empty id when the response carries no orderId, after the EXPECT has already
        // recorded the failure.
        return r["data"].value("orderId", "");
    }
    Json orders(const Json& args = Json::object(), const std::string& token = "") const {
        const Json r = call("getDiagnosticOrdersAction", args, token.empty() ? lab : token);
        EXPECT_EQ(r["success"], true) << r;
        // An absent orders field reads as an empty array, so callers can iterate without checking.
        return r["data"].value("orders", Json::array());
    }
    Json collect(const Json& args, const std::string& token = "") const {
        return call("collectSampleAction", args, token.empty() ? lab : token);
    }
    Json deliver(const std::string& order_id, const std::string& token = "") const {
        return call("deliverDiagnosticOrderAction", {{"orderId", order_id}}, token.empty() ? lab : token);
    }
    std::string status_of(const std::string& order_id) const {
        // Gives the order status, a colon, then the item statuses comma-joined in line_number
        // order, for example "A:B,C" for two items. With no items string_agg is NULL, and SQL
        // concatenation then makes the whole value NULL.
        return scalar("SELECT status || ':' || (SELECT string_agg(status, ',' ORDER BY line_number) "
                      " FROM diagnostic_order_items WHERE order_id = o.id) FROM diagnostic_orders o WHERE id = $1",
                      db::Params(order_id));
    }

    // Token of the lab technologist, set in SetUp and used as the default for listing, collecting
    // and delivering.
    std::string lab;
};

}  // namespace vhms::test
