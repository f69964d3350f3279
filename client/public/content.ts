// Fixed text of the public pages, kept apart from the layout that shows it.

export const HOME_DEPARTMENTS = [
  { name: "Medicine", bn: "মেডিসিন", text: "Fever, diabetes, hypertension and long-term care of adults.", slug: "general-medicine" },
  { name: "Cardiology", bn: "হৃদরোগ", text: "ECG, echocardiography and specialist heart consultations.", slug: "cardiology" },
  { name: "Gynecology", bn: "গাইনি ও প্রসূতি", text: "Antenatal check-ups, safe delivery and women's health.", slug: "gynecology-obstetrics" },
  { name: "Pediatrics", bn: "শিশু স্বাস্থ্য", text: "Newborn care, vaccination advice and child illnesses.", slug: "pediatrics" },
  { name: "Orthopedics", bn: "অর্থোপেডিক্স", text: "Fractures, joint pain, spine problems and sports injuries.", slug: "orthopedics" },
  { name: "Diagnostics", bn: "ডায়াগনস্টিক", text: "Pathology, digital X-ray, ultrasound and reporting.", slug: "pathology-lab-medicine" },
];

export const HOME_SERVICES = [
  { title: "Specialist OPD Consultation", bn: "বিশেষজ্ঞ চিকিৎসক পরামর্শ", text: "Daily chambers of consultants with online serial tokens." },
  { title: "24/7 Emergency & Casualty", bn: "২৪/৭ জরুরি বিভাগ", text: "Triage-led emergency care with duty doctors round the clock." },
  { title: "Pathology Laboratory", bn: "প্যাথলজি ল্যাব", text: "Haematology, biochemistry, serology and urine analysis." },
  { title: "Digital Radiology & Imaging", bn: "ডিজিটাল রেডিওলজি", text: "Digital X-ray, ultrasonography and ECG with quick reports." },
  { title: "Inpatient Wards & Cabins", bn: "ইনপেশেন্ট ওয়ার্ড ও কেবিন", text: "General wards, private cabins and nursing around the clock." },
  { title: "Pharmacy", bn: "ফার্মেসি", text: "In-house pharmacy with genuine medicines at fair prices." },
];

export const TRUST_POINTS = [
  { title: "Qualified Specialists", text: "Consultants registered with the Bangladesh Medical and Dental Council, with published chamber hours." },
  { title: "Transparent Serials", text: "Token numbers are issued in strict order, at the desk and online alike, and shown live in the lobby." },
  { title: "Accurate Diagnostics", text: "Calibrated analysers, internal quality control and reports signed by pathologists and radiologists." },
  { title: "Your Data Protected", text: "Records are kept in a secured system with role-based access and a full audit trail." },
];

export const FACILITIES = [
  { title: "General Wards", bn: "সাধারণ ওয়ার্ড", text: "Separate male, female and paediatric wards with 24-hour nursing." },
  { title: "Private Cabins", bn: "প্রাইভেট কেবিন", text: "Air-conditioned single and double cabins with an attendant bed." },
  { title: "ICU & CCU", bn: "আইসিইউ ও সিসিইউ", text: "Monitored critical-care beds with ventilator support." },
  { title: "Operation Theatres", bn: "অপারেশন থিয়েটার", text: "Modular theatres for general, orthopaedic and obstetric surgery." },
  { title: "Pathology Laboratory", bn: "প্যাথলজি ল্যাবরেটরি", text: "Automated analysers for routine and special investigations." },
  { title: "Imaging Suite", bn: "ইমেজিং বিভাগ", text: "Digital X-ray, ultrasonography and ECG under one roof." },
];

export const BOOKING_STEPS = [
  { title: "Select Doctor & Specialty", text: "Choose a consultant from the directory by department or name." },
  { title: "Choose Schedule & Date", text: "Pick a date and one of the doctor's published chamber sessions." },
  { title: "Enter Patient Details", text: "Give the patient's name, mobile number, age and gender." },
  { title: "Receive Instant Token", text: "Your serial token and a printable slip appear at once." },
];

export interface DirectoryDepartment {
  code: string;
  name: string;
  bn: string;
  description: string;
  highlights: [string, string, string];
  location: string;
  value: string;
}

export const DIRECTORY_DEPARTMENTS: DirectoryDepartment[] = [
  {
    code: "MED",
    name: "General Medicine",
    bn: "জেনারেল মেডিসিন",
    description: "Diagnosis and long-term care of adult illnesses.",
    highlights: ["Diabetes & hypertension", "Fever & infections", "Asthma & COPD"],
    location: "Ground Floor, OPD Block",
    value: "general-medicine",
  },
  {
    code: "CARD",
    name: "Cardiology & Heart Care",
    bn: "কার্ডিওলজি ও হৃদরোগ",
    description: "Heart check-ups, ECG and specialist cardiac care.",
    highlights: ["ECG & echocardiography", "Chest pain clinic", "Heart failure follow-up"],
    location: "2nd Floor, Room 204",
    value: "cardiology-heart-care",
  },
  {
    code: "GYN",
    name: "Gynecology & Obstetrics",
    bn: "গাইনি ও প্রসূতি",
    description: "Women's health, pregnancy care and safe delivery.",
    highlights: ["Antenatal care", "Normal & caesarean delivery", "Infertility counselling"],
    location: "3rd Floor, Room 305",
    value: "gynecology-obstetrics",
  },
  {
    code: "PED",
    name: "Pediatrics & Child Health",
    bn: "শিশু স্বাস্থ্য",
    description: "Care of newborns, children and adolescents.",
    highlights: ["Newborn care", "Growth & nutrition", "Childhood infections"],
    location: "1st Floor, Room 112",
    value: "pediatrics-child-health",
  },
  {
    code: "ORTH",
    name: "Orthopedic Surgery",
    bn: "অর্থোপেডিক সার্জারি",
    description: "Bones, joints, spine and injury care.",
    highlights: ["Fracture management", "Joint pain & arthritis", "Back & neck pain"],
    location: "2nd Floor, Room 208",
    value: "orthopedic-surgery",
  },
  {
    code: "PATH",
    name: "Pathology & Lab Medicine",
    bn: "প্যাথলজি ও ল্যাব মেডিসিন",
    description: "Laboratory investigations reported by pathologists.",
    highlights: ["Blood & urine tests", "Biochemistry & hormones", "Culture & sensitivity"],
    location: "Ground Floor, Laboratory Wing",
    value: "pathology-lab-medicine",
  },
  {
    code: "RAD",
    name: "Radiology & Imaging",
    bn: "রেডিওলজি ও ইমেজিং",
    description: "Digital imaging with specialist reporting.",
    highlights: ["Digital X-ray", "Ultrasonography", "Doppler studies"],
    location: "Ground Floor, Imaging Suite",
    value: "radiology-imaging",
  },
  {
    code: "EMERG",
    name: "Emergency & Critical Care",
    bn: "জরুরি ও ক্রিটিক্যাল কেয়ার",
    description: "Round-the-clock emergency triage and resuscitation.",
    highlights: ["24/7 casualty", "Triage by priority", "ICU & CCU support"],
    location: "Ground Floor, Emergency Entrance",
    value: "emergency-critical-care",
  },
];

export const CLINICAL_UNITS = [
  { title: "Medicine & Allied Wards", text: "Adult inpatient care for medical illnesses, with daily consultant rounds." },
  { title: "Surgery & Operation Theatres", text: "General, laparoscopic, orthopaedic and obstetric surgery with recovery beds." },
  { title: "Maternity & Labour Unit", text: "Labour room, newborn corner and postnatal ward for mother and baby." },
  { title: "Pediatric Ward", text: "Child-friendly ward with nebulisation, phototherapy and paediatric nursing." },
  { title: "ICU & CCU", text: "Monitored critical-care beds with ventilators and central oxygen." },
  { title: "Emergency & Observation", text: "Triage bays, resuscitation area and short-stay observation beds." },
];

// Indicative only: the cashier's price list decides.
export const INDICATIVE_TARIFFS = [
  { test: "Complete Blood Count (CBC)", group: "Pathology", price: 400 },
  { test: "Random Blood Sugar (RBS)", group: "Pathology", price: 150 },
  { test: "Lipid Profile", group: "Biochemistry", price: 1200 },
  { test: "Serum Creatinine", group: "Biochemistry", price: 400 },
  { test: "Thyroid Stimulating Hormone (TSH)", group: "Hormone", price: 900 },
  { test: "Urine Routine Examination", group: "Pathology", price: 250 },
  { test: "ECG (12 lead)", group: "Cardiology", price: 400 },
  { test: "Digital X-ray Chest P/A", group: "Radiology", price: 600 },
  { test: "Ultrasonography Whole Abdomen", group: "Radiology", price: 1800 },
];
