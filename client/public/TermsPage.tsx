import { HOSPITAL_METADATA } from "../core/hospital";
import { LegalPage } from "./LegalPage";
import { telHref } from "./nav";

export default function TermsPage() {
  const h = HOSPITAL_METADATA;
  return (
    <LegalPage title="Terms of Service" subtitle="ওয়েবসাইট ও অনলাইন সেবা ব্যবহারের শর্তাবলি।" updated="1 December 2026">
      <h2>1. Acceptance of Terms</h2>
      <p>
        By using this website, booking an online serial or checking a token, you agree to these terms. If you do not agree, please contact our
        reception desk instead.
      </p>
      <h2>2. Emergency Medical Disclaimer</h2>
      <p>
        This website is not for emergencies. In an emergency come directly to our emergency entrance or call
        {h.emergencyHotline ? (
          <>
            {" "}
            <a href={telHref(h.emergencyHotline)}>{h.emergencyHotline}</a>
          </>
        ) : (
          " our emergency desk"
        )}
        . Information on this website does not replace a consultation with a doctor.
      </p>
      <h2>3. User Responsibilities & Patient Accuracy</h2>
      <p>
        Give the patient's true name, age and a mobile number you can be reached on. An online serial is a place in the doctor's queue for the
        chosen date and session; the doctor may be delayed by emergencies. Serials booked in bulk or under false names may be cancelled.
      </p>
      <h2>4. Intellectual Property & System Integrity</h2>
      <p>
        The content of this website belongs to {h.name}. Do not attempt to access data that is not yours, overload the service or interfere
        with its security; such attempts are logged and may be reported.
      </p>
      <h2>5. Billing & Refund Policy</h2>
      <p>
        The consultation fee shown is paid at the hospital, not online. Investigation charges follow the cashier's price list on the day.
        Refunds for services not rendered are made at the cashier's counter on presentation of the money receipt.
      </p>
    </LegalPage>
  );
}
