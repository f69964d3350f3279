import { HOSPITAL_METADATA } from "../../core/hospital";
import type { DischargeFolderData } from "./discharge-folder-data";
import { folderDate, medicineRows } from "./discharge-folder-layout";
import { EMPTY_LINE, Emblem, FolderPage, hospitalPhones, Signature } from "./FolderParts";

// Pages 3 and 4 of the discharge folder: the take-home prescription, and advice with the
// hospital's services.

export function TreatmentPage({ folder }: { folder: DischargeFolderData }) {
  const p = folder.patient;
  return (
    <FolderPage name="Page 3: Rx Treatment" draft={folder.draft}>
      <h2 className="dcf-banner">TREATMENT</h2>
      <p className="dcf-subline">{`Patient: ${p.name} (${p.patientCode}) • Consultant: ${folder.consultantDoctorName}`}</p>
      <p className="dcf-rx-title">
        <span className="dcf-rx">℞</span>
        <span>Take-Home Medications (Rx) &amp; Prescription Schedule (ছাড়পত্রকালীন ব্যবস্থাপত্র)</span>
      </p>
      <table className="dcf-table">
        <thead>
          <tr>
            <th>#</th>
            <th>Medicine Name &amp; Generic</th>
            <th>Form</th>
            <th>Dosage</th>
            <th>Duration</th>
            <th>Instructions / সেবনের নিয়ম</th>
          </tr>
        </thead>
        <tbody>
          {medicineRows(folder.takeHomeMedications).map((row, i) =>
            row.kind === "none" ? (
              <tr key={i}>
                <td colSpan={6} className="dcf-none">
                  No discharge medications prescribed electronically. Doctor will advise.
                </td>
              </tr>
            ) : row.kind === "blank" ? (
              <tr key={i} className="dcf-blank">
                <td>{row.number}</td>
                <td />
                <td />
                <td />
                <td />
                <td />
              </tr>
            ) : (
              <tr key={i}>
                <td>{row.number}</td>
                <td>
                  <strong>{row.name}</strong>
                  {row.generic ? <span className="dcf-generic">({row.generic})</span> : null}
                </td>
                <td>{row.form}</td>
                <td>{row.dosage}</td>
                <td>{row.duration}</td>
                <td lang="bn">{row.instructions}</td>
              </tr>
            ),
          )}
        </tbody>
      </table>
      <div className="dcf-note" lang="bn">
        <strong>জরুরি ওষুধ নির্দেশিকা (Medication Safety Note):</strong>
        <p>
          চিকিৎসকের পরামর্শ ব্যতিরেকে অ্যান্টিবায়োটিক বা প্রেসক্রাইবকৃত কোনো ওষুধের কোর্স অসম্পূর্ণ রাখবেন না। কোনো প্রকার
          পার্শ্বপ্রতিক্রিয়া দেখা দিলে তাৎক্ষণিক চিকিৎসকের শরণাপন্ন হোন।
        </p>
      </div>
      <div className="dcf-rx-foot">
        <span lang="bn">অনলাইন ফার্মেসি যাচাইকরণ সম্পন্ন • Computerized Discharge Rx Record</span>
        <Signature caption="Registered Physician Signature" name={folder.consultantDoctorName} />
      </div>
    </FolderPage>
  );
}

const SERVICES = [
  "বিশেষজ্ঞ চিকিৎসা সেবা (মেডিসিন, সার্জারি, গাইনী ও প্রসূতি, শিশুরোগ, অর্থোপেডিক্স, ইউরোলজি, ইএনটি, কার্ডিওলজি)।",
  "সার্বক্ষণিক বিশেষজ্ঞ এম.বি.বি.এস ডাক্তার দ্বারা জরুরি ও ইনডোর রোগী তত্ত্বাবধান।",
  "ভিআইপি কেবিন, জেনারেল কেবিন, পুরুষ ও মহিলা পৃথক ইনডোর ওয়ার্ড।",
  "বিশেষজ্ঞ সার্জন দ্বারা আধুনিক পদ্ধতিতে সকল প্রকার মেজর ও মাইনর অপারেশন।",
  "অত্যাধুনিক প্রযুক্তি সম্বলিত মডুলার অপারেশন থিয়েটার (OT) ও উন্নত এনেস্থেসিয়া সাপোর্ট।",
  "নিজস্ব হেভি-ডিউটি জেনারেটর এর মাধ্যমে সার্বক্ষণিক নিরবচ্ছিন্ন বিদ্যুৎ সরবরাহ।",
  "২৪ ঘন্টা মেডিসিন কর্নার খোলা ও ২৪ ঘন্টা সার্বক্ষণিক অক্সিজেনযুক্ত এ্যাম্বুলেন্স সার্ভিস।",
  "কম্পিউটারাইজড ডিজিটাল ল্যাব, ৪D কালার ডপলার ইউএসজি, ডিজিটাল এক্স-রে ও সেন্ট্রাল অক্সিজেন।",
];

// A value printed before its caption, underlined.
function AdviceLine({ value, caption }: { value?: string; caption: string }) {
  return (
    <li>
      <span className="dcf-mark">▶</span>{" "}
      {value === undefined ? null : <span className="dcf-value">{value.trim() || EMPTY_LINE}</span>} {caption}
    </li>
  );
}

export function AdvicePage({ folder }: { folder: DischargeFolderData }) {
  const h = HOSPITAL_METADATA;
  const duty = folder.dutyDoctorName || "Velmora Hospital";
  return (
    <FolderPage name="Page 4: উপদেশ ও সেবা সমূহ" draft={folder.draft}>
      <div lang="bn">
        <h3 className="dcf-heading">উপদেশ ঃ</h3>
        <ul className="dcf-advice">
          <AdviceLine caption="নিয়মিত ও সময়মত ঔষধ খাবেন।" />
          <AdviceLine value={`${folder.restDays} দিন`} caption="দিন/মাস বিশ্রামে থাকবেন।" />
          <AdviceLine value={`${folder.heavyWorkRestrictionDays} দিন`} caption="দিন/মাস ভারী কাজ করবেন না।" />
          <AdviceLine value={folderDate(folder.stitchRemovalDate)} caption="তারিখে হাসপাতালে এসে সেলাই কেটে নিয়ে যাবেন।" />
          <AdviceLine value={folderDate(folder.followupDate)} caption="দিন/মাস পর ডাক্তারের সাথে সাক্ষাত করবেন।" />
          <AdviceLine caption="কোন সমস্যা হলে দ্রুত যোগাযোগ করুন।" />
        </ul>
        <div className="dcf-columns">
          <div>
            <h3 className="dcf-heading">খাদ্য ও পুষ্টি পরামর্শ:</h3>
            <p>• সহজপাচ্য পুষ্টিকর খাদ্য ও পর্যাপ্ত বিশুদ্ধ পানি পান করুন (২.৫-৩ লিটার)।</p>
            <p>• অতিরিক্ত তেল, ঝাল, বাসি ও গুরুপাক খাদ্য সম্পূর্ণ পরিহার করুন।</p>
          </div>
          <div>
            <h3 className="dcf-heading">জরুরি সতর্ক সংকেত (Emergency):</h3>
            <p>• তীব্র জ্বর (১০১°+), অতিরিক্ত রক্তপাত বা ক্ষতস্থানে পুঁজ দেখা দিলে।</p>
            <p>• হটলাইন (Hotline): {hospitalPhones()}</p>
          </div>
        </div>
        <h3 className="dcf-heading">অতিরিক্ত চিকিৎসকের পরামর্শ:</h3>
        <p className="dcf-text">{folder.followUpInstructions || EMPTY_LINE}</p>
      </div>
      <div className="dcf-signatures">
        <Signature caption="Duty Doctor" name={duty} />
        <Signature caption="Attending Consultant" name={folder.consultantDoctorName} />
      </div>
      <div lang="bn">
        <h3 className="dcf-heading">আমাদের সেবা সমূহ</h3>
        <ul className="dcf-advice">
          {SERVICES.map((s) => (
            <AdviceLine key={s} caption={s} />
          ))}
        </ul>
      </div>
      <div className="dcf-closing">
        <div className="dcf-closing-name">
          <Emblem size={36} />
          <div>
            <p className="dcf-bn-name-sm" lang="bn">
              {h.banglaName}
            </p>
            <p className="dcf-en-name">{h.name.toUpperCase()}</p>
          </div>
        </div>
        <div className="dcf-closing-contact">
          <p lang="bn">{h.address}</p>
          <p>{hospitalPhones()}</p>
        </div>
      </div>
    </FolderPage>
  );
}
